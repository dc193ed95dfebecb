#pragma once

#include "db/HostQuery.h"
#include "db/HostTransaction.h"

#include <QString>

class TDM;

// One agent's turn, held across every integrator that works on the same host database (two PCs
// of one department, say): his profissionais row locked in a transaction of its own, which
// never waits for a row another one holds. While one integrator receives or sends an agent,
// another finds him busy at once and goes on with the next one. The lock goes when the turn
// ends, or with the connection however the program ends.
class TravaAgente
{
public:
    // Tries the lock of the agent of card `cns`. Raises Erro when the host fails otherwise.
    TravaAgente(TDM &dm, const QString &cns);
    ~TravaAgente();
    TravaAgente(const TravaAgente &) = delete;
    TravaAgente &operator=(const TravaAgente &) = delete;

    // False when another integrator holds the agent.
    bool obtida() const { return m_obtida; }

    // Sets the agent's PodeEnviarTablet in the lock's own transaction, the one that may change
    // his row meanwhile: seen by others once confirmed (confirma) or when the turn ends.
    void gravaPodeEnviar(const QString &valor);
    // Ends the turn keeping what it set, and the lock goes with it (so does the destructor).
    void conclui();
    // Keeps what it set, for everyone to see, and holds the agent on: the batch run keeps an
    // agent it received until it sent him his fresh file, so that no other integrator receives
    // the same tablet file again meanwhile. False when another one took him in between.
    bool confirma();

    // The line that says another integrator has the agent.
    static QString textoOcupado(const QString &nome, const QString &cns);
    // The same for a single export or import, which the operator may try again.
    static QString textoOcupadoAvulso(const QString &cns);

private:
    void trava();

    HostTransaction m_transacao;
    HostQuery m_consulta;
    QString m_cns;
    bool m_obtida = false;
};
