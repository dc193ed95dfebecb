/*
 * Keeps one Firebird transaction on a database connection, started on request or when handle() is
 * first asked for it. commit() and rollback() first close the queries that belong to it, found
 * through the list in the database object, and leave no transaction, so the next handle() starts a
 * new one. The retaining forms normally keep the same transaction and its queries open. Savepoint
 * commands run through HostQuery objects kept by their text.
 */
#include "db/HostTransaction.h"

#include "base/Erro.h"
#include "db/Firebird.h"
#include "db/HostDatabase.h"
#include "db/HostQuery.h"

#include <ibase.h>

using namespace Firebird;

HostTransaction::HostTransaction(HostDatabase *db) : m_db(db)
{
    m_db->m_transacoes.append(this);
}

HostTransaction::~HostTransaction()
{
    // The savepoint queries point to this transaction and leave the database's list when
    // destroyed, so they go while both are still usable.
    m_comandos.clear();
    if (!m_db)
        return;
    if (m_tra) {
        // An unfinished transaction is rolled back: nothing is committed behind anyone's back.
        try {
            rollback();
        } catch (const Erro &) {
            // rollback() may throw while closing the queries, before it has let go of the handle;
            // this drops whatever is left.
            abandona();
        }
    }
    m_db->m_transacoes.removeOne(this);
}

void HostTransaction::startTransaction()
{
    if (m_tra)
        throw Erro(QStringLiteral("A transação já está ativa."));
    IAttachment *att = m_db->attachment();
    // m_espera, when not negative, takes precedence over the "lock_timeout" setting. Otherwise
    // toInt puts into `numero` whether the setting holds a number.
    bool numero = m_espera >= 0;
    const int espera =
        numero ? m_espera : m_db->param(QStringLiteral("lock_timeout")).trimmed().toInt(&numero);
    const ChamadaVigiada chamada = m_db->vigia();
    m_tra.reset(fb::chama({}, [&](ThrowStatusWrapper &st) -> ITransaction * {
        // With no usable wait and neither flag set, a null parameter block leaves the choice of
        // defaults to the server.
        if ((!numero || espera < 0) && !m_leituraConfirmada && !m_semEspera)
            return att->startTransaction(&st, 0, nullptr);
        // The server's default (concurrency, read-write, waiting), with an end to the wait: a
        // row another connection holds would otherwise stop the run, and the window, for good.
        const fb::Xpb tpb(fb::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0));
        // Read committed sees what others commit while this transaction runs, and rec_version
        // reads the last committed version of a row being changed. Concurrency keeps the snapshot
        // taken at the start.
        if (m_leituraConfirmada) {
            tpb->insertTag(&st, isc_tpb_read_committed);
            tpb->insertTag(&st, isc_tpb_rec_version);
        } else {
            tpb->insertTag(&st, isc_tpb_concurrency);
        }
        tpb->insertTag(&st, isc_tpb_write);
        // A wait of 0 makes a lock conflict fail at once; 10 lets the server wait ten seconds
        // before it reports the conflict.
        if (espera == 0 || m_semEspera) {
            tpb->insertTag(&st, isc_tpb_nowait);
        } else if (numero && espera > 0) {
            tpb->insertTag(&st, isc_tpb_wait);
            tpb->insertInt(&st, isc_tpb_lock_timeout, espera);
        } else {
            tpb->insertTag(&st, isc_tpb_wait);
        }
        return att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    }));
}

ITransaction *HostTransaction::handle()
{
    if (!m_tra)
        startTransaction();
    return m_tra.get();
}

void HostTransaction::commit()
{
    if (!m_tra)
        throw Erro(QStringLiteral("A transação não está ativa."));
    // Cursors do not outlive their transaction. Closing also drops the rows read, so results
    // needed after the commit must be copied out first.
    fechaConsultas();
    const ChamadaVigiada chamada = m_db->vigia();
    fb::chama({}, [&](ThrowStatusWrapper &st) { m_tra->commit(&st); });
    // Reached only when the commit succeeded, which already released the interface. After a
    // failure m_tra is still set, and the caller can roll back.
    m_tra.solta();
}

void HostTransaction::rollback()
{
    if (!m_tra)
        throw Erro(QStringLiteral("A transação não está ativa."));
    fechaConsultas();
    try {
        const ChamadaVigiada chamada = m_db->vigia();
        fb::chama({}, [&](ThrowStatusWrapper &st) { m_tra->rollback(&st); });
    } catch (const Erro &) {
        // A rollback that cannot reach the server ends there all the same: the server
        // undoes the work of a lost connection by itself, so only then is it no failure.
        abandona();
        if (m_db->alive())
            throw;
    }
    m_tra.solta();
}

void HostTransaction::executa(const QString &comando)
{
    // Each command text gets one query, created on first use, so a savepoint set for every row is
    // prepared once and then only executed.
    std::unique_ptr<HostQuery> &q = m_comandos[comando];
    if (!q) {
        q = std::make_unique<HostQuery>(m_db, this);
        q->sql() << comando;
    }
    q->execSql();
}

void HostTransaction::savepoint(const char *nome)
{
    // An identifier cannot be bound as a parameter, so the name becomes part of the SQL as it
    // stands and must be a valid one.
    executa(QStringLiteral("SAVEPOINT ") + QLatin1StringView(nome));
}

void HostTransaction::releaseSavepoint(const char *nome)
{
    executa(QStringLiteral("RELEASE SAVEPOINT ") + QLatin1StringView(nome));
}

void HostTransaction::rollbackToSavepoint(const char *nome)
{
    executa(QStringLiteral("ROLLBACK TO SAVEPOINT ") + QLatin1StringView(nome));
}

void HostTransaction::restart()
{
    // Uncommitted work is discarded, and startTransaction() would refuse to run over an active
    // transaction.
    if (m_tra)
        rollback();
    startTransaction();
}

void HostTransaction::rollbackQuietly() noexcept
{
    if (!m_tra)
        return;
    try {
        rollback();
    } catch (const std::exception &) {
    }
}

void HostTransaction::commitRetaining()
{
    // No queries are closed and m_tra is kept: the work becomes permanent while the transaction
    // context and its cursors go on.
    if (!m_tra)
        throw Erro(QStringLiteral("A transação não está ativa."));
    const ChamadaVigiada chamada = m_db->vigia();
    fb::chama({}, [&](ThrowStatusWrapper &st) { m_tra->commitRetaining(&st); });
}

void HostTransaction::rollbackRetaining()
{
    if (!m_tra)
        throw Erro(QStringLiteral("A transação não está ativa."));
    try {
        const ChamadaVigiada chamada = m_db->vigia();
        fb::chama({}, [&](ThrowStatusWrapper &st) { m_tra->rollbackRetaining(&st); });
    } catch (const Erro &) {
        // As for rollback(): the transaction ends with its lost connection.
        if (m_db->alive())
            throw;
        abandona();
    }
}

void HostTransaction::fechaConsultas()
{
    // Only this transaction's queries are closed; others on the same connection keep their
    // cursors. close() does not alter the list being walked.
    for (HostQuery *q : std::as_const(m_db->m_consultas)) {
        if (q->transaction() == this)
            q->close();
    }
}

void HostTransaction::abandona()
{
    if (!m_tra)
        return;
    // Goes further than fechaConsultas(): statements are freed too, so each query prepares again
    // before its next run. This includes the kept savepoint commands.
    for (HostQuery *q : std::as_const(m_db->m_consultas)) {
        if (q->transaction() == this)
            q->libera();
    }
    m_tra.reset();
}
