#include "import/TravaGravacao.h"

#include "base/Erro.h"
#include "context/DM.h"

using namespace Qt::StringLiterals;

TravaGravacao::TravaGravacao(TDM &dm, int segundos)
    : m_transacao(&dm.IBDatabase), m_consulta(&dm.IBDatabase, &m_transacao)
{
    m_transacao.setLeituraConfirmada(true);
    m_transacao.setApartada(true);
    m_transacao.setEspera(segundos);
    try {
        m_consulta.sql() << u"update or insert into ParametrosMobile (Lancamento) values (1) "
                            u"matching (Lancamento)"_s;
        m_consulta.execSql();
    } catch (const Erro &e) {
        m_transacao.rollbackQuietly();
        // Held past the wait: the run ends as for any row in use. A host without the row's
        // table (or that refuses it) writes as before, unguarded.
        if (e.emUso())
            throw;
    }
}

TravaGravacao::~TravaGravacao()
{
    m_consulta.close();
    // Nothing of its own to keep: the row only held.
    m_transacao.rollbackQuietly();
}
