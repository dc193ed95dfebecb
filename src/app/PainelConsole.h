#pragma once

#include "context/Painel.h"

#include <QTextStream>

// The command line's face: log lines to standard output, messages to standard error (the
// run goes on as if the operator had closed the box). No password is ever printed.
class PainelConsole : public Painel
{
public:
    explicit PainelConsole(const ContaFtp &conta);

    void adicionaLog(const QString &linha) override;
    // Lines already written stay on the terminal.
    void limpaLog() override {}
    void adicionaProblema(const QString &linha) override;
    void setGauge1Maximo(qint64) override {}
    void setGauge1Posicao(qint64) override {}
    void setGauge2Maximo(qint64) override {}
    void setGauge2Posicao(qint64) override {}
    void setLFtp(const QString &texto) override;
    void setLSituacao(const QString &texto) override;
    void mensagem(const QString &texto, const QString &titulo, Icone icone) override;
    ContaFtp contaFtp() const override { return m_conta; }
    void processaEventos() override;

private:
    ContaFtp m_conta;
    QTextStream m_saida;
    QTextStream m_erros;
};
