#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QString>

struct sqlite3;
class MobileQuery;

// The mobile connection: one SQLite file, named by the "Database" parameter. The file must
// exist: the tablets' databases are never made here, so a wrong path is an error instead
// of a new empty database. Statements run in auto-commit unless a MobileTransaction is
// started on purpose.
class MobileConnection
{
public:
    MobileConnection();
    ~MobileConnection();
    MobileConnection(const MobileConnection &) = delete;
    MobileConnection &operator=(const MobileConnection &) = delete;

    // Connection parameters by name, without regard to case ("Database", "DriverID").
    void setParam(const QString &nome, const QString &valor);
    QString param(const QString &nome) const;
    void clearParams() { m_params.clear(); }

    // Opens the file of the Database parameter; does nothing when already connected. Never
    // creates the file: a missing one is an error naming the path.
    void open();
    // Where a mobile file is expected but none came yet (a fresh deployment's working file, a
    // download that brought nothing), an empty file stands in, readable by its owner only:
    // an empty file is an empty database, as the database driver always made it. Does
    // nothing for an empty path or a file that is there.
    static void criaVazioSeFaltar(const QString &arquivo);
    // Drops the statements of every query, commits an active transaction and closes the
    // file. A commit that fails still leaves the connection closed, and its error is raised.
    void close();
    bool connected() const { return m_db != nullptr; }

    // How many seconds one statement may run before it is stopped and fails with a text that
    // says so (0: no limit). A tablet file is not trusted: its schema cannot run functions
    // with side effects, and a view made to loop forever must not hold the run. Kept across
    // clearParams().
    void setTempoLimite(int segundos) { m_tempoLimite = qMax(segundos, 0); }
    int tempoLimite() const { return m_tempoLimite; }

    // Whether the last statement failed because the file is no SQLite database or is damaged.
    bool arquivoIlegivel() const;

    // How long a statement waits for a file another program holds (being copied, say) before
    // it fails: 5 seconds unless set; read when the file is opened.
    void setEsperaOcupado(int ms) { m_esperaOcupado = qMax(ms, 0); }

    // For the layer itself.
    sqlite3 *handle() const;
    void executaDireto(const char *comando);
    QString erro(const QString &comando) const;
    // Starts the time limit of a statement about to run.
    void iniciaComando();

private:
    friend class MobileQuery;

    QList<QPair<QString, QString>> m_params;
    sqlite3 *m_db = nullptr;
    QList<MobileQuery *> m_consultas;
    int m_tempoLimite = 0;
    int m_esperaOcupado = 5000;
    QElapsedTimer m_comando;
    // Whether the time limit stopped the last statement.
    bool m_esgotou = false;

    static int progresso(void *conexao);
};

// Transaction control on the mobile connection. Its state is the connection's own, so a
// transaction left open is committed when the connection closes.
class MobileTransaction
{
public:
    explicit MobileTransaction(MobileConnection *conexao) : m_conexao(conexao) {}

    MobileConnection *connection() const { return m_conexao; }

    void startTransaction();
    void commit();
    void rollback();
    bool active() const;

private:
    MobileConnection *m_conexao;
};
