#include "ui/CaixaMensagem.h"

#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace CaixaMensagem {

namespace {

// The latest one that still lives records; they may end in any order.
QList<Gravador *> g_gravadores;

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
    if (!g_gravadores.isEmpty()) {
        Gravador &gravador = *g_gravadores.last();
        gravador.mensagens.append({texto, titulo, i});
        if (gravador.aoGravar)
            gravador.aoGravar(gravador.mensagens.last());
        return;
    }
    // A caption is one line: a break in it (the batch run puts the agent's name after one)
    // shows as a separator.
    QString legenda = titulo;
    legenda.replace(u"\r\n"_s, u" - "_s).replace(u'\r', u" - "_s).replace(u'\n', u" - "_s);
    QMessageBox caixa(icone(i), legenda, texto, QMessageBox::Ok, dono);
    caixa.exec();
}

Gravador::Gravador()
{
    g_gravadores.append(this);
}

Gravador::~Gravador()
{
    g_gravadores.removeOne(this);
}

QStringList Gravador::textos() const
{
    QStringList t;
    for (const Mensagem &m : mensagens)
        t << m.texto;
    return t;
}

} // namespace CaixaMensagem
