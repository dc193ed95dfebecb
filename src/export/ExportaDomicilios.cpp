#include "export/ExportaDomicilios.h"

#include "context/DM.h"
#include "export/EstadoExportacao.h"
#include "sql/Redefine.h"

using namespace Qt::StringLiterals;

void ExportacaoDomicilios::MontaSelectDomicilio(HostQuery &q)
{
    Redefine(q, {SelectDomicilioHost()});
}

ExportacaoDomicilios::ExportacaoDomicilios(EstadoExportacao &estado)
    : m_query(estado.domicilio),
      m_insercao(estado.dm.FDConnection1, u"Domicilios"_s, ColunasDomicilioMobile()),
      m_domicilio(estado.domicilio)
{
    MontaSelectDomicilio(m_query);
    // Prepared once: only the person's code changes from one household to the next.
    m_query.prepare();
}

bool ExportacaoDomicilios::exporta(const QString &codigoPessoa)
{
    m_query.close();
    m_query.paramByName(u"pCodigo"_s).setAsText(codigoPessoa);
    m_query.open();
    // A household that is there has its code; only its first row counts.
    const bool tem = !m_domicilio.codigo().isEmpty();
    if (tem)
        m_insercao.insere(m_domicilio.valores());
    m_query.close();
    return tem;
}
