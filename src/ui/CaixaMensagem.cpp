#include "ui/CaixaMensagem.h"

#include <QMessageBox>

namespace CaixaMensagem {

namespace {

Gravador *g_gravador = nullptr;

QMessageBox::Icon icone(Painel::Icone i)
{
    switch (i) {
    case Painel::Icone::Informacao:
        return QMessageBox::Information;
    case Painel::Icone::Aviso:
        return QMessageBox::Warning;
    case Painel::Icone::Erro:
        return QMessageBox::Critical;
    case Painel::Icone::Pergunta:
        return QMessageBox::Question;
    case Painel::Icone::Nenhum:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void mostra(QWidget *dono, const QString &texto, const QString &titulo, Painel::Icone i)
{
    if (g_gravador) {
        const Mensagem m{texto, titulo, i};
        g_gravador->mensagens.append(m);
        if (g_gravador->aoMostrar)
            g_gravador->aoMostrar(m);
        return;
    }
    QMessageBox caixa(icone(i), titulo, texto, QMessageBox::Ok, dono);
    caixa.exec();
}

Gravador::Gravador() : m_anterior(g_gravador)
{
    g_gravador = this;
}

Gravador::~Gravador()
{
    g_gravador = m_anterior;
}

QStringList Gravador::textos() const
{
    QStringList t;
    for (const Mensagem &m : mensagens)
        t << m.texto;
    return t;
}

} // namespace CaixaMensagem
