#pragma once

#include "context/Configuracao.h"

#include <QString>

// What a run shows the operator and asks of the operator. The main window implements it
// over its controls, the command line over its output streams, the tests by recording.
class Painel
{
public:
    enum class Icone
    {
        Nenhum,
        Informacao,
        Aviso,
        Erro,
        Pergunta
    };

    virtual ~Painel() = default;

    // A line of the run log.
    virtual void adicionaLog(const QString &linha) = 0;
    // Empties the run log, as a run does before it starts writing its own lines.
    virtual void limpaLog() = 0;
    // A line of the problems list of the batch run.
    virtual void adicionaProblema(const QString &linha) = 0;

    // How far the run is through the records of its current step, and through the agents of
    // a batch run.
    virtual void setProgressoRegistrosMaximo(qint64 maximo) = 0;
    virtual void setProgressoRegistros(qint64 posicao) = 0;
    virtual void setProgressoAgentesMaximo(qint64 maximo) = 0;
    virtual void setProgressoAgentes(qint64 posicao) = 0;

    // Where the run stands: the transfer (or the record being written) and the agent being
    // processed. A window may show them a little later, at the pace it draws its log; whatever
    // is pending is shown before any message and at the end of the run.
    virtual void setPosicaoTransferencia(const QString &texto) = 0;
    virtual void setSituacao(const QString &texto) = 0;

    // A modal message: returns once the operator has closed it.
    virtual void mensagem(const QString &texto, const QString &titulo, Icone icone) = 0;

    // The FTP account the operator gave, read at the moment of connecting.
    virtual ContaFtp contaFtp() const = 0;

    // Lets the program answer the operator in the middle of a long run.
    virtual void processaEventos() = 0;
};
