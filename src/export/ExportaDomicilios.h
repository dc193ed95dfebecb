#pragma once

#include "export/InsercaoMobile.h"
#include "mobile/FormaMobile.h"

#include <QString>

class HostQuery;
struct EstadoExportacao;

// The household step of the export, run for every exported person who heads a household: the
// household keyed by his code, when the host has one, becomes one Domicilios row, with his
// address.
class ExportacaoDomicilios
{
public:
    // Prepares the household statement on the run's household query and the insert, once for
    // the loop.
    explicit ExportacaoDomicilios(EstadoExportacao &estado);

    // Whether the host had a household for him.
    bool exporta(const QString &codigoPessoa);

    // The household statement on `q`, its text and parameters replaced.
    static void MontaSelectDomicilio(HostQuery &q);

private:
    HostQuery &m_query;
    InsercaoMobile m_insercao;
    DomicilioHost m_domicilio;
};
