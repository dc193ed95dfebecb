#include "db/HostTransaction.h"

#include "db/Firebird.h"
#include "db/HostDatabase.h"
#include "db/HostQuery.h"
#include "sql/Erro.h"

using namespace Firebird;

HostTransaction::HostTransaction(HostDatabase *db) : m_db(db)
{
    m_db->m_transacoes.append(this);
}

HostTransaction::~HostTransaction()
{
    if (!m_db)
        return;
    if (m_tra) {
        // An unfinished transaction is rolled back: nothing is committed behind anyone's back.
        try {
            rollback();
        } catch (const Erro &) {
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
    m_tra = fb::chama(
        {}, [&](ThrowStatusWrapper &st) { return att->startTransaction(&st, 0, nullptr); });
}

ITransaction *HostTransaction::handle()
{
    if (!m_tra)
        startTransaction();
    return m_tra;
}

void HostTransaction::commit()
{
    if (!m_tra)
        throw Erro(QStringLiteral("A transação não está ativa."));
    fechaConsultas();
    fb::chama({}, [&](ThrowStatusWrapper &st) { m_tra->commit(&st); });
    m_tra = nullptr;
}

void HostTransaction::rollback()
{
    if (!m_tra)
        throw Erro(QStringLiteral("A transação não está ativa."));
    fechaConsultas();
    try {
        fb::chama({}, [&](ThrowStatusWrapper &st) { m_tra->rollback(&st); });
    } catch (const Erro &) {
        // A rollback that cannot reach the server ends there all the same: the server
        // undoes the work of a lost connection by itself.
        abandona();
        throw;
    }
    m_tra = nullptr;
}

void HostTransaction::commitRetaining()
{
    if (!m_tra)
        throw Erro(QStringLiteral("A transação não está ativa."));
    fb::chama({}, [&](ThrowStatusWrapper &st) { m_tra->commitRetaining(&st); });
}

void HostTransaction::rollbackRetaining()
{
    if (!m_tra)
        throw Erro(QStringLiteral("A transação não está ativa."));
    fb::chama({}, [&](ThrowStatusWrapper &st) { m_tra->rollbackRetaining(&st); });
}

void HostTransaction::fechaConsultas()
{
    for (HostQuery *q : std::as_const(m_db->m_consultas)) {
        if (q->transaction() == this)
            q->close();
    }
}

void HostTransaction::abandona()
{
    if (!m_tra)
        return;
    for (HostQuery *q : std::as_const(m_db->m_consultas)) {
        if (q->transaction() == this)
            q->libera();
    }
    m_tra->release();
    m_tra = nullptr;
}
