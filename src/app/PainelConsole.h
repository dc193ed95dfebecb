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
    void setProgressoRegistrosMaximo(qint64) override {}
    void setProgressoRegistros(qint64) override {}
    void setProgressoAgentesMaximo(qint64) override {}
    void setProgressoAgentes(qint64) override {}
    void setPosicaoTransferencia(const QString &texto) override;
    void setSituacao(const QString &texto) override;
    void mensagem(const QString &texto, const QString &titulo, Icone icone) override;
    ContaFtp contaFtp() const override { return m_conta; }
    void processaEventos() override;

private:
    ContaFtp m_conta;
    QTextStream m_saida;
    QTextStream m_erros;
};
