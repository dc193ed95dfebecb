#pragma once

#include "base/Relogio.h"
#include "historico/Execucao.h"
#include "import/Sequencias.h"
#include "mobile/EstadoSincronia.h"
#include "mobile/FormaMobile.h"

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

// How a person or household reaches the host.
enum class Operacao
{
    Insercao,
    Atualizacao
};

// What one import run carries from step to step and from one sub-step to the next while it
// writes a mobile record into the host, and the statements it runs over and over.
class Importacao
{
public:
    // `agente` names the agent whose work it is (the card number) in the problems list;
    // `relogio` dates the run: its audit lines, the month of its visit numbers.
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
    // Whether the record is inserted into the host or an existing row updated.
    Operacao operacao = Operacao::Insercao;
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
