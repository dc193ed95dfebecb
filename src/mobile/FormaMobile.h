#pragma once

#include "sql/LeituraHost.h"
#include "sql/TipoCampo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class HostQuery;

// What a host person and a household look like in the tablet file: the export writes these
// rows, and the import compares the host's current state with the file it sent through them.

// A column of a mobile table and the type its value is written with.
struct ColunaMobile
{
    QString nome;
    TipoCampo tipo;
};

// The people select: its column list and its tables (from, joins; no where line).
QStringList SelectPessoasHost();
QStringList OrigemPessoasHost();

// The mobile rows of the person on the current row of a people select.
class PessoaHost
{
public:
    explicit PessoaHost(const HostQuery &q);

    QString codigo() { return m_c[0]; }
    QString nome();
    QString cartaoSus();
    // Only Brazil is named; the row of anyone else has no Nacionalidade column.
    bool brasileira();

    // Values in the order of ColunasPessoasMobile(brasileira()), ColunasSocioDemMobile and
    // ColunasCondSaudeMobile().
    QStringList pessoa();
    QStringList socioDem();
    QStringList condSaude();

private:
    CamposHost m_c;
};

QList<ColunaMobile> ColunasPessoasMobile(bool comNacionalidade);
extern const QList<ColunaMobile> ColunasSocioDemMobile;
QList<ColunaMobile> ColunasCondSaudeMobile();

// The household statement, by its responsible person's code (parameter pCodigo).
QStringList SelectDomicilioHost();

// The mobile row of the household on the current row of the household statement.
class DomicilioHost
{
public:
    explicit DomicilioHost(const HostQuery &q);

    // Empty when the person heads no household.
    QString codigo() { return m_c[0]; }
    // Values in the order of ColunasDomicilioMobile().
    QStringList valores();

private:
    CamposHost m_c;
};

QList<ColunaMobile> ColunasDomicilioMobile();

// A mobile row as the file gives it back, by lower-case column name: a whole number as its
// digits ("01" becomes "1"), an empty value as empty.
using LinhaMobile = QHash<QString, QString>;
void AcrescentaLinha(LinhaMobile &linha, const QList<ColunaMobile> &colunas,
                     const QStringList &valores);
