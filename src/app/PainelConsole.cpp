#include "app/PainelConsole.h"

#include <QCoreApplication>

PainelConsole::PainelConsole(const ContaFtp &conta)
    : m_conta(conta), m_saida(stdout), m_erros(stderr)
{}

void PainelConsole::adicionaLog(const QString &linha)
{
    m_saida << linha << Qt::endl;
}

void PainelConsole::adicionaProblema(const QString &linha)
{
    m_saida << linha << Qt::endl;
}

void PainelConsole::setPosicaoTransferencia(const QString &texto)
{
    if (!texto.isEmpty())
        m_saida << texto << Qt::endl;
}

void PainelConsole::setSituacao(const QString &texto)
{
    if (!texto.isEmpty())
        m_saida << texto << Qt::endl;
}

void PainelConsole::mensagem(const QString &texto, const QString &titulo, Icone)
{
    if (titulo.isEmpty()) {
        m_erros << texto << Qt::endl;
        return;
    }
    // A caption may break its line (the batch run's names the agent after a carriage return),
    // which on a terminal would overwrite its own start.
    QString umaLinha = titulo;
    umaLinha.replace(QStringLiteral("\r\n"), QStringLiteral(" - "));
    umaLinha.replace(u'\r', QStringLiteral(" - "));
    umaLinha.replace(u'\n', QStringLiteral(" - "));
    m_erros << umaLinha << ": " << texto << Qt::endl;
}

void PainelConsole::processaEventos()
{
    QCoreApplication::processEvents();
}
