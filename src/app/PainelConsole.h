#pragma once

#include "context/Painel.h"

#include <QElapsedTimer>

// The command line's face: log lines to standard output, messages to standard error (the
// run goes on as if the operator had closed the box). At a terminal (SaidaConsole), one progress
// line stands in for the log lines: the agent, the step and the records; the problems list and
// the messages are still shown, and the log file gets every line. No password is ever printed.
class PainelConsole : public Painel
{
public:
    explicit PainelConsole(const ContaFtp &conta);
    ~PainelConsole() override;
    PainelConsole(const PainelConsole &) = delete;
    PainelConsole &operator=(const PainelConsole &) = delete;

    void adicionaLog(const QString &linha) override;
    // Lines already written stay on the terminal.
    void limpaLog() override {}
    void adicionaProblema(const QString &linha) override;
    void setProgressoRegistrosMaximo(qint64 maximo) override;
    void setProgressoRegistros(qint64 posicao) override;
    void setProgressoAgentesMaximo(qint64 maximo) override;
    void setProgressoAgentes(qint64 posicao) override;
    void setPosicaoTransferencia(const QString &texto) override;
    void setSituacao(const QString &texto) override;
    void mensagem(const QString &texto, const QString &titulo, Icone icone) override;
    ContaFtp contaFtp() const override { return m_conta; }
    void processaEventos() override;

    // The progress line for where the run stands.
    QString linhaProgresso() const;

private:
    // A new agent or step is shown at once; the records of a step a few times a second.
    void atualizaProgresso(bool jaJa);

    ContaFtp m_conta;
    qint64 m_registros = 0;
    qint64 m_registrosMaximo = 0;
    qint64 m_agentes = 0;
    qint64 m_agentesMaximo = 0;
    QString m_passo;
    QString m_situacao;
    QElapsedTimer m_desenhada;
};
