#pragma once

#include "base/Erro.h"
#include "base/Relogio.h"
#include "historico/Execucao.h"
#include "import/Sequencias.h"
#include "mobile/EstadoSincronia.h"
#include "sql/ValorCampo.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class BaseEnviada;
class HostQuery;
class MobileQuery;
class Painel;
class TDM;

// What one import run carries from step to step and from one sub-step to the next while it
// writes a mobile record into the host, and the statements it runs over and over.
class Importacao
{
public:
    // `agente` names the agent whose work it is (the card number) in the problems list;
    // `relogio` dates the run: the month of its visit numbers.
    Importacao(TDM &dm, Painel &painel, const QString &agente = QString(),
               Relogio relogio = RelogioDoSistema);
    ~Importacao();
    Importacao(const Importacao &) = delete;
    Importacao &operator=(const Importacao &) = delete;

    TDM &dm;
    Painel &painel;
    const QString agente;
    const Relogio relogio;

    // `codigo` of the host person or household being written.
    QString codigoAtual;
    // "i" when the record is inserted into the host, "u" when an existing row is updated.
    QString operacao;
    // `codigo` and `codprocedimento` of the professional who recorded it, or empty.
    QString codProfissional;
    QString codProcedimento;

    // The file sent to the agent that the tablet started from, when the run has it.
    BaseEnviada *base = nullptr;
    // When that file was made (invalid: not known); agreements made since count.
    QDateTime momentoBase;

    // What was agreed with this tablet; none when the store cannot be read (the run then goes by
    // the file sent alone).
    EstadoSincronia *estado = nullptr;
    // The last agreement on the tablet's record `chave` of `tabela` made after the file the
    // tablet started from; nothing when there is none.
    std::optional<EstadoSincronia::Acordo> acordo(const QString &tabela, const QString &chave);
    // Notes that the record being written went to host `codigo` with the tablet's `valores`:
    // kept as agreed once the host commits it, dropped when the record is set aside.
    void acorda(const QString &tabela, const QString &chave, const QString &codigo,
                const LinhaMobile &valores);
    // The columns the upgrade added to the received file ("table.column", lower case): what the
    // file lacked is not the agent's change, and is not written from it.
    QSet<QString> colunasAcrescentadas;
    bool acrescentada(const QString &tabela, const QStringList &origem) const;

    // The agent's own area and micro-area as the host keeps them (his profissionais row), read
    // once: a tablet value equal to his in value is written in his form ("5" as "05").
    QString territorio(const QString &coluna, const QString &valor);

    // The host person each tablet person this run wrote went to, by her code in the tablet file.
    QHash<QString, QString> pessoasGravadas;
    // The tablet records the run wrote (RegistroSeparado's table name and key), as of the last
    // host commit: a record set aside earlier stops waiting.
    QList<std::pair<QString, QString>> gravados;
    void registraGravado(const QString &tabela, const QString &chave);

    // New person codes and visit numbers of the run.
    CodigosPessoa codigosPessoa;
    NumerosFaa numerosFaa;

    // Records set aside so far, and why each person was (by the person's code in the tablet
    // file): the person's household and visits are set aside with it.
    int separados = 0;
    QList<RegistroSeparado> registrosSeparados;
    QHash<QString, QString> pessoasSeparadas;
    enum class Tabela
    {
        Pessoa,
        Domicilio,
        Visita
    };
    // Sets one record aside: a line of the problems list naming the agent, the record (what it
    // is, its key in the tablet file and its name) and `motivo`.
    void separa(Tabela tabela, const QString &chave, const QString &nome, const QString &motivo);

    // What the run wrote, skipped and set aside so far, and as of the last host commit: a run
    // that fails keeps only what was committed.
    Contagens contagens;
    Contagens confirmadas;
    // Commits the host transaction (retaining), and with it the counts so far.
    void confirmaHost();

    // A host statement on a query of its own, prepared the first time the run uses its text
    // and only re-bound after that.
    HostQuery &consulta(const QStringList &linhas);
    // The same for a statement on the mobile file.
    MobileQuery &consultaMobile(const QStringList &linhas);
    // How many distinct host statements the run has used so far, each prepared once.
    qsizetype consultas() const { return m_consultas.size(); }

    // Commits the mobile file's pending writes; done before the run waits on the operator
    // and before it stops, so what was written there stays whatever happens next.
    void gravaMobile();

    // Begins and ends one record's writing under GravaSeparando.
    void iniciaRegistro();
    void concluiRegistro(bool gravado);

private:
    void gravaAcordos();

    // Agreements and records of the record being written, of the records written since the last
    // host commit.
    QList<EstadoSincronia::Acordo> m_acordosDoRegistro;
    QList<std::pair<QString, QString>> m_gravadosDoRegistro;
    QList<EstadoSincronia::Acordo> m_acordosPendentes;
    QList<std::pair<QString, QString>> m_gravadosPendentes;
    std::optional<std::pair<QString, QString>> m_territorioAgente;
    // Whether the store had any agreement for the run to look up, asked once: a tablet's first
    // work then costs no look-up per record.
    std::optional<bool> m_temAcordos;

    // The host statements the run used (they are the connection's, kept by the data module).
    QSet<const HostQuery *> m_consultas;
    QHash<QString, std::shared_ptr<MobileQuery>> m_consultasMobile;
};

// The record loop every step runs: the list on FDQuery1 (`linhas`, the marker parameter
// `parametro` bound to the empty text) opened and read whole, the gauge's maximum set to
// its size. Returns the number of rows. A file that cannot give the list raises Erro naming
// what was being read (`oQue`: "as pessoas" ...).
int AbreListaMobile(Importacao &imp, const QStringList &linhas, const QString &parametro,
                    const QString &oQue);

// The 1-based position of the current row, on the gauge and on the status label.
void MostraPosicao(Importacao &imp, int posicao);

// The mobile row's column; raises Erro naming the column when the file lacks it, or when
// the file holds there bytes that are not UTF-8 (no host text can equal them).
QString Campo(const MobileQuery &registro, const QString &coluna);

// The tablet row as it stands, by lower-case column name (the first column of a name).
LinhaMobile LinhaDoTablet(const MobileQuery &registro);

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

// Writes one record (`grava`) under a savepoint of the host transaction. When one of the
// record's values is what the host cannot take (Erro::doValor), the record alone is undone and
// the reason comes back: the caller sets the record aside and goes on. Any other failure (a
// lost connection, a row another user holds, an unreadable file) is raised as it came.
// `natureza`, when given, gets the refused value's kind (a repeated key, say).
std::optional<QString> GravaSeparando(Importacao &imp, const std::function<void()> &grava,
                                      Erro::Natureza *natureza = nullptr);

// Host inserts and updates assembled column by column with the builders' column types
// (AdicionaCampoInsert, AdicionaCampoUpdate), run as statements prepared once per run for
// each list of columns: the values are bound as parameters that store exactly what the
// builders' literals store (FormaParametrizadaDe). A value the builder refuses is refused
// when its column is added, with the builder's message. A statement holding a value that has
// no such parameter goes the builders' way instead, on `literal`.
class ColunasImportacao
{
protected:
    ColunasImportacao(Importacao &imp, HostQuery &literal) : m_imp(imp), m_literal(literal) {}

    struct Coluna
    {
        QString nome;
        QString valor;
        TipoCampo tipo;
        ValorCampo v;
    };

    // The parameter forms of the columns, or nothing when one has none (or two columns
    // would share a parameter name, whose values the builders keep apart as literals).
    std::optional<QList<FormaParametrizada>> formas(const QStringList &outrosParametros) const;
    void vincula(HostQuery &q, const QList<FormaParametrizada> &formas) const;

    Importacao &m_imp;
    HostQuery &m_literal;
    QList<Coluna> m_colunas;
};

// An insert whose first line is `cabecalho`, up to the opening parenthesis
// ("insert into gps(").
class Insercao : public ColunasImportacao
{
public:
    Insercao(Importacao &imp, HostQuery &literal, const QString &cabecalho);
    void campo(const QString &nome, const QString &valor, TipoCampo tipo);
    void executa();

private:
    QString m_cabecalho;
};

// An update of `tabela` ("update T set ").
class Atualizacao : public ColunasImportacao
{
public:
    Atualizacao(Importacao &imp, HostQuery &literal, const QString &tabela);
    void campo(const QString &nome, const QString &valor, TipoCampo tipo);
    // Ends the statement with the line "where codigo = " + `codigo` and runs it.
    void executaPorCodigo(const QString &codigo);
    // Ends the statement with its where line, binds the where line's parameters (name,
    // value) as texts and runs it.
    void executa(const QString &onde, const QList<std::pair<QString, QString>> &parametros = {});

private:
    QStringList linhas(const QList<FormaParametrizada> &formas) const;
    void executaLiteral(const QString &onde);

    QString m_tabela;
};

// `texto` cut to what host column `coluna` of Logs holds.
QString CortaParaLogs(Importacao &imp, const QString &coluna, const QString &texto);

// GravaLog through a statement prepared once per run, storing what GravaLog stores, each text
// cut to what its host column holds (DM::largurasTexto).
void GravaLog(Importacao &imp, const QString &usuario, const QString &tabela,
              const QString &situacao, const QString &outrasInfo,
              const QDateTime &agora = QDateTime::currentDateTime());

// Marks the current host person or household for transmission (`tabela`:
// pessoasTransmissao or familiasTransmissao), by the run's professional code.
void MarcaTransmissao(Importacao &imp, const QString &tabela);
