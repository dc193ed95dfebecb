#include "db/MobileConnection.h"

#include "base/ArquivoPrivado.h"
#include "base/Erro.h"
#include "base/FalhaGravacao.h"
#include "db/MobileQuery.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

namespace {

// How many virtual machine steps between two looks at the clock.
constexpr int passosEntreVerificacoes = 10000;

} // namespace

MobileConnection::MobileConnection()
{
    // clearParams() drops this default too, and open() refuses an empty driver, so DriverID must
    // be set again after it.
    setParam(QStringLiteral("DriverID"), QStringLiteral("SQLite"));
}

MobileConnection::~MobileConnection()
{
    try {
        close();
    } catch (const Erro &) {
        // The file is closed all the same; nobody is left to tell.
    }
    // A query may outlive its connection. With the pointer cleared, its destructor leaves the list
    // alone and its prepare() raises an error.
    for (MobileQuery *q : std::as_const(m_consultas))
        q->m_conexao = nullptr;
}

void MobileConnection::setParam(const QString &nome, const QString &valor)
{
    for (auto &p : m_params) {
        if (p.first.compare(nome, Qt::CaseInsensitive) == 0) {
            p.second = valor;
            return;
        }
    }
    m_params.append({nome, valor});
}

QString MobileConnection::param(const QString &nome) const
{
    for (const auto &p : m_params) {
        if (p.first.compare(nome, Qt::CaseInsensitive) == 0)
            return p.second;
    }
    return {};
}

void MobileConnection::criaVazioSeFaltar(const QString &arquivo)
{
    if (arquivo.isEmpty() || QFileInfo::exists(arquivo))
        return;
    QFile vazio(arquivo);
    // NewOnly makes the opening fail if the file has appeared since the check above, instead of
    // emptying it.
    if (!AbreArquivoPrivado(vazio, QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Erro(QStringLiteral("Não foi possível criar o banco de dados móvel %1: %2")
                       .arg(arquivo, vazio.errorString()));
}

void MobileConnection::open()
{
    if (m_db)
        return;
    const QString driver = param(QStringLiteral("DriverID"));
    if (driver.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) != 0)
        throw Erro(
            QStringLiteral("Driver do banco de dados móvel não suportado: \"%1\"").arg(driver));

    const QString caminho = param(QStringLiteral("Database"));
    if (caminho.isEmpty())
        throw Erro(
            QStringLiteral("Banco de dados móvel não informado (parâmetro Database vazio)."));
    // SQLite would take ":memory:" or an empty name for a fresh database; only a file that
    // is there will do.
    if (!QFileInfo(caminho).isFile())
        throw Erro(QStringLiteral("Banco de dados móvel não encontrado: %1").arg(caminho));

    sqlite3 *db = nullptr;
    // A connection is only ever used by the thread that opened it: no lock is taken around each
    // call of the library (a bind, a step), which a row of many values would pay many times.
    const int rc = sqlite3_open_v2(caminho.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString motivo =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw Erro(QStringLiteral("Não foi possível abrir o banco de dados móvel %1: %2")
                       .arg(caminho, motivo));
    }
    sqlite3_busy_timeout(db, m_esperaOcupado);
    // Views and triggers of the file call no function with side effects, and no statement
    // may corrupt the file on purpose (writable_schema and the like).
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_progress_handler(db, passosEntreVerificacoes, &MobileConnection::progresso, this);
    m_db = db;
    iniciaComando();
}

void MobileConnection::close()
{
    if (!m_db)
        return;
    // Open statements could make the COMMIT fail. libera() also forgets the prepared text, so a
    // query used after a reopening is prepared again on the new handle.
    for (MobileQuery *q : std::as_const(m_consultas))
        q->libera();

    QString falha;
    if (!sqlite3_get_autocommit(m_db)) {
        // The default action of an open transaction is to keep its work.
        if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            // The text is taken before the ROLLBACK, which would replace the connection's last
            // error.
            falha = erro(QStringLiteral("COMMIT"));
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    sqlite3_close_v2(m_db);
    // Cleared before the throw, so a second close(), such as the destructor's, does nothing.
    m_db = nullptr;
    if (!falha.isEmpty())
        throw Erro(falha);
}

sqlite3 *MobileConnection::handle() const
{
    if (!m_db)
        throw Erro(QStringLiteral("A conexão com o banco de dados móvel não está aberta."));
    return m_db;
}

// Looks at the connection's latest error code, so ask before another statement runs on it.
bool MobileConnection::arquivoIlegivel() const
{
    if (!m_db)
        return false;
    const int codigo = sqlite3_errcode(m_db);
    return codigo == SQLITE_NOTADB || codigo == SQLITE_CORRUPT;
}

void MobileConnection::iniciaComando()
{
    // Without this, an earlier time-out could be blamed for a later interruption.
    m_esgotou = false;
    m_comando.start();
}

int MobileConnection::progresso(void *conexao)
{
    auto *self = static_cast<MobileConnection *>(conexao);
    // A limit of 30 expires after 30000 ms; the product is made in 64 bits because a large number
    // of seconds would overflow an int. The clock is read only between batches of steps, so a
    // statement can run slightly past its limit.
    if (self->m_tempoLimite > 0 && self->m_comando.hasExpired(qint64(self->m_tempoLimite) * 1000)) {
        self->m_esgotou = true;
        // A non-zero answer makes SQLite end the statement with SQLITE_INTERRUPT, which erro()
        // checks together with the flag.
        return 1;
    }
    return 0;
}

void MobileConnection::executaDireto(const char *comando)
{
    iniciaComando();
    if (sqlite3_exec(handle(), comando, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Erro(erro(QString::fromUtf8(comando)));
}

QString MobileConnection::erro(const QString &comando) const
{
    QString msg = QStringLiteral("Erro no banco de dados móvel: %1")
                      .arg(QString::fromUtf8(sqlite3_errmsg(m_db)));
    if (m_esgotou && sqlite3_errcode(m_db) == SQLITE_INTERRUPT)
        msg = QStringLiteral("O arquivo do tablet demorou demais para ser lido (mais de %1 "
                             "segundos) e a leitura foi interrompida: o arquivo pode estar "
                             "danificado ou ter sido alterado fora do tablet.")
                  .arg(m_tempoLimite);
    if (sqlite3_errcode(m_db) == SQLITE_FULL) {
        // Not a bad file: the disk has no room for what the run writes.
        return TextoDiscoCheio(QString::fromUtf8(sqlite3_db_filename(m_db, "main")), msg);
    }
    const QString linha = comando.section(u'\n', 0, 0).trimmed();
    if (!linha.isEmpty())
        msg += QStringLiteral("\nComando: %1").arg(linha);
    return msg;
}

void MobileTransaction::startTransaction()
{
    if (active())
        throw Erro(QStringLiteral("A transação já está ativa."));
    // IMMEDIATE takes the write lock now, waiting out a busy file, instead of failing at
    // the first write when another program holds it.
    m_conexao->executaDireto("BEGIN IMMEDIATE");
}

void MobileTransaction::commit()
{
    if (!active())
        throw Erro(QStringLiteral("A transação não está ativa."));
    // When a busy file makes the COMMIT fail, SQLite keeps the transaction open, so it can be
    // tried again or rolled back.
    m_conexao->executaDireto("COMMIT");
}

void MobileTransaction::rollback()
{
    if (!active())
        throw Erro(QStringLiteral("A transação não está ativa."));
    m_conexao->executaDireto("ROLLBACK");
}

bool MobileTransaction::active() const
{
    // connected() comes first because handle() throws on a closed connection. SQLite may roll back
    // by itself after some errors, such as a full disk; this then turns false and rollback() would
    // raise, so check it before rolling back in an error handler.
    return m_conexao->connected() && !sqlite3_get_autocommit(m_conexao->handle());
}
