/*
 * Holds an agent's row locked in a transaction separate from the data module's. The constructor
 * tries the lock, and a row in use is an ordinary answer read through obtida, not an error.
 * gravaPodeEnviar writes in that same transaction, and the write is kept by confirma, which goes
 * on holding the agent, or by conclui, which the destructor also runs.
 */
#include "context/TravaAgente.h"

#include "base/Erro.h"
#include "context/DM.h"
#include "sql/Redefine.h"

using namespace Qt::StringLiterals;

TravaAgente::TravaAgente(TDM &dm, const QString &cns)
    : m_transacao(&dm.IBDatabase), m_consulta(&dm.IBDatabase, &m_transacao), m_cns(cns)
{
    m_transacao.setLeituraConfirmada(true);
    m_transacao.setSemEspera(true);
    // The agent's import and export start anew on the batch run's kept connection.
    m_transacao.setApartada(true);
    try {
        trava();
        m_obtida = true;
    } catch (const Erro &e) {
        m_transacao.rollbackQuietly();
        // Only a row held by someone else is swallowed, leaving m_obtida false; any other failure
        // reaches the caller.
        if (!e.emUso())
            throw;
    }
}

TravaAgente::~TravaAgente()
{
    // However the turn ended, what it set stays: the flag set before the agent's import is
    // meant to outlast a run that fails.
    try {
        conclui();
    } catch (const Erro &) {
        m_transacao.rollbackQuietly();
    }
}

void TravaAgente::trava()
{
    Redefine(m_consulta, {u"select codigo from profissionais where cns = :pcns with lock"_s});
    m_consulta.paramByName(u"pcns"_s).setAsString(m_cns);
    m_consulta.open();
    // Firebird locks the rows of a "with lock" select as they are fetched, so opening alone is not
    // enough. Closing the query keeps the lock, which lasts as long as the transaction.
    m_consulta.fetchAll();
    m_consulta.close();
}

void TravaAgente::gravaPodeEnviar(const QString &valor)
{
    Redefine(m_consulta, {u"update profissionais set PodeEnviarTablet = :pparametro"_s,
                          u"where cns = :pcns"_s});
    m_consulta.paramByName(u"pparametro"_s).setAsString(valor);
    m_consulta.paramByName(u"pcns"_s).setAsString(m_cns);
    m_consulta.execSql();
}

bool TravaAgente::confirma()
{
    m_consulta.close();
    // With no active transaction there is no lock left to carry on, so the turn counts as lost.
    if (!m_transacao.inTransaction())
        return m_obtida = false;
    m_transacao.commitRetaining();
    try {
        // The commit let the row go, so it is locked again at once; another integrator may get
        // there first, and then the answer is false although the changes were already kept.
        trava();
    } catch (const Erro &e) {
        if (!e.emUso())
            throw;
        m_obtida = false;
    }
    return m_obtida;
}

void TravaAgente::conclui()
{
    m_consulta.close();
    // Does nothing when no transaction is active, so the destructor may run it again after an
    // explicit call.
    if (m_transacao.inTransaction())
        m_transacao.commit();
}

QString TravaAgente::textoOcupadoAvulso(const QString &cns)
{
    return u"O ACS de cartão %1 está sendo processado por outro computador neste momento: "
           u"tente de novo daqui a pouco."_s.arg(cns);
}

QString TravaAgente::textoOcupado(const QString &nome, const QString &cns)
{
    return u"%1 (%2) está sendo processado por outro computador neste momento: fica para o "
           u"próximo processamento."_s.arg(nome, cns);
}
