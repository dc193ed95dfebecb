#pragma once

#include "import/Sequencias.h"

#include <memory>
#include <utility>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class HostQuery;
class MobileQuery;
class Painel;
class TDM;

// What one import run carries from step to step and from one sub-step to the next while it
// writes a mobile record into the host, and the statements it runs over and over.
class Importacao
{
public:
    Importacao(TDM &dm, Painel &painel);
    ~Importacao();
    Importacao(const Importacao &) = delete;
    Importacao &operator=(const Importacao &) = delete;

    TDM &dm;
    Painel &painel;

    // `codigo` of the host person or household being written.
    QString codigoAtual;
    // "i" when the record is inserted into the host, "u" when an existing row is updated.
    QString operacao;
    // `codigo` and `codprocedimento` of the professional who recorded it, or empty.
    QString codProfissional;
    QString codProcedimento;

    // New person codes and visit numbers of the run.
    CodigosPessoa codigosPessoa;
    NumerosFaa numerosFaa;

    // A host statement whose text never changes, on a query of its own so it is prepared
    // once per run and only re-bound. Statements whose text changes with every record
    // (the assembled inserts and updates) go on the data module's IBQuery1 instead.
    HostQuery &consulta(const QStringList &linhas);

    // Commits the mobile file's pending writes; done before the run waits on the operator
    // and before it stops, so what was written there stays whatever happens next.
    void gravaMovel();

private:
    QHash<QString, std::shared_ptr<HostQuery>> m_consultas;
};

// The record loop every step runs: the list on FDQuery1 (`linhas`, the marker parameter
// `parametro` bound to the empty text) opened and read whole, the gauge's maximum set to
// its size. Returns the number of rows. A file that cannot give the list raises Erro naming
// what was being read (`oQue`: "as pessoas" ...).
int AbreListaMovel(Importacao &imp, const QStringList &linhas, const QString &parametro,
                   const QString &oQue);

// The 1-based position of the current row, on the gauge and on the status label.
void MostraPosicao(Importacao &imp, int posicao);

// The mobile row's column; raises Erro naming the column when the file lacks it.
QString Campo(const MobileQuery &registro, const QString &coluna);

// The mobile row's column, or empty when the file lacks it (for messages about the row).
QString ValorSeHouver(const MobileQuery &registro, const QString &coluna);

// Whether the mobile row has that column (DtObito may be missing from older files).
bool TemCampo(const MobileQuery &registro, const QString &coluna);

// A date the tablet wrote year first, as the day/month/year text the host takes. Raises Erro
// naming the column when it is empty or not a date, as the host would refuse it.
QString DataDoTablet(const QString &valor, const QString &coluna);

// A whole number the tablet wrote, trimmed, as the host statements take it (empty stays
// empty, which writes null). Raises Erro naming the column for anything else, which the
// statements would otherwise turn into 0 or round.
QString InteiroDoTablet(const QString &valor, const QString &coluna);

// The message of an error raised while one mobile record was written, naming the record.
QString ErroNoRegistro(const QString &registro, const QString &mensagem);

// A host insert assembled column by column on `q`: `cabecalho` is its first line up to the
// opening parenthesis ("insert into gps("), and each column is added with its type code.
class Insercao
{
public:
    Insercao(HostQuery &q, const QString &cabecalho);
    void campo(const QString &nome, const QString &valor, const QString &tipo);
    void executa();

private:
    HostQuery &m_q;
    bool m_adicionado = false;
};

// A host update assembled column by column on `q`, from "update T set ".
class Atualizacao
{
public:
    Atualizacao(HostQuery &q, const QString &tabela);
    void campo(const QString &nome, const QString &valor, const QString &tipo);
    // Ends the statement with its where line, binds the where line's parameters (name,
    // value) and runs it.
    void executa(const QString &onde, const QList<std::pair<QString, QString>> &parametros = {});

private:
    HostQuery &m_q;
    bool m_adicionado = false;
};

// Marks the current host person or household for transmission (`tabela`:
// pessoasTransmissao or familiasTransmissao), by the run's professional code.
void MarcaTransmissao(Importacao &imp, const QString &tabela);
