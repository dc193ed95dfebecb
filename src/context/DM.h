#pragma once

#include "base/Erro.h"
#include "context/Configuracao.h"
#include "db/HostDatabase.h"
#include "db/HostQuery.h"
#include "db/HostTransaction.h"
#include "db/MobileConnection.h"
#include "db/MobileQuery.h"

#include <memory>

#include <QHash>
#include <QStringList>

// How long the phases of the last receiving and of the last sending run took, in milliseconds;
// -1: the phase did not run (the run ended before it).
struct TemposFases
{
    qint64 download = -1;
    qint64 importacao = -1;
    qint64 exportacao = -1;
    qint64 envio = -1;
};

// The greatest person code and home-visit number (with its month, "yyyyMM") the imports found
// in the host or wrote there, kept from one import to the next: the next import looks only from
// them upward, which the keys' indexes answer at once, instead of reading the whole table or
// month again. Only where to start looking: whatever the host holds above them counts, and
// when it holds nothing from there up (rows deleted, another database) the whole is read again.
struct MaioresConhecidos
{
    QString codigoPessoa;
    // Of the month it belongs to: its first six characters.
    QString numFaa;
};

// The data module: the host connection with its one transaction and queries, and the
// mobile connection with its queries. Every run reaches the databases through it.
class TDM
{
public:
    explicit TDM(const Configuracao &configuracao);
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    const Configuracao &configuracao() const { return m_configuracao; }

    // Opens the mobile connection on Config.ini's DatabaseMobile ("quelo.db" when absent).
    void DataModuleCreate();
    // Both connections on the configured host database and working mobile file.
    void ConfiguraConexoes();
    // Both connections on the configured host database and the template mobile file.
    void ConfiguraConexoesModelo();
    // The window's own statements between runs (login, the saved options and schedule,
    // choosing and searching agents): the host connection as it is while the server answers on
    // it, opened again when the server dropped it (restarted, the network down) or when it
    // was never opened.
    void reconectaHost();

    // While kept, the runs reuse the open host connection (reached again when the server
    // dropped it) and the statements prepared on it, instead of connecting and preparing again
    // at each run: the batch run keeps it for all its agents. Each run still starts with the
    // transaction committed and the queries closed, as after connecting.
    void mantemHost(bool sim) { m_mantemHost = sim; }

    // A host statement on a query of its own, prepared the first time its text is used on the
    // connection and only re-bound after that, until the connection is made again.
    HostQuery &consultaHost(const QStringList &linhas);

    // How many characters each text column of host table `tabela` holds, by lower-case name,
    // as the host declares them (read once per connection); a column missing here (a number, a
    // date, a text blob) has no such limit. What the program writes of its own there is cut to
    // fit.
    const QHash<QString, int> &largurasTexto(const QString &tabela);

    TemposFases tempos;
    MaioresConhecidos maiores;

    HostDatabase IBDatabase;
    HostTransaction IBTransaction{&IBDatabase};
    HostQuery IBQuery1{&IBDatabase, &IBTransaction};
    HostQuery IBQuery2{&IBDatabase, &IBTransaction};
    HostQuery IBQuery3{&IBDatabase, &IBTransaction};
    HostQuery IBQCondSaude{&IBDatabase, &IBTransaction};
    HostQuery IBQProfissionais{&IBDatabase, &IBTransaction};
    HostQuery IBQLivre{&IBDatabase, &IBTransaction};

    MobileConnection FDConnection1;
    MobileTransaction FDTransaction1{&FDConnection1};
    MobileQuery FDQuery1{&FDConnection1};
    MobileQuery FDQuery2{&FDConnection1};
    MobileQuery FDQuery3{&FDConnection1};
    MobileQuery FDQCondSaude{&FDConnection1};

private:
    // Steps shared by both: host connection reopened, mobile connection closed and cleared.
    void reabreHost();
    void abreHost();
    // What to check in the settings when the host database could not be opened for that
    // reason; empty for any other.
    QString textoConferir(Erro::Natureza natureza) const;
    QString leGeral(const QString &chave) const;

    Configuracao m_configuracao;
    bool m_mantemHost = false;
    QHash<QString, std::shared_ptr<HostQuery>> m_consultas;
    QHash<QString, QHash<QString, int>> m_larguras;
};
