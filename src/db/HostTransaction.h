#pragma once

#include "db/RefFirebird.h"

#include <map>
#include <memory>

#include <QString>

class HostQuery;

namespace Firebird {
class ITransaction;
}

class HostDatabase;

// A transaction on the host connection. Queries start it on demand; a hard commit or
// rollback closes the queries that run in it, the retaining forms keep them open.
class HostTransaction
{
public:
    explicit HostTransaction(HostDatabase *db);
    ~HostTransaction();
    HostTransaction(const HostTransaction &) = delete;
    HostTransaction &operator=(const HostTransaction &) = delete;

    HostDatabase *database() const { return m_db; }

    // Started with the connection's lock wait ("lock_timeout" of HostDatabase), unless set
    // otherwise below before it starts.
    void startTransaction();

    // How a transaction of its own (a lock held across integrators) starts: reading what others
    // committed up to each statement, and failing at once on a row another transaction holds
    // (`semEspera`) instead of waiting.
    void setLeituraConfirmada(bool sim) { m_leituraConfirmada = sim; }
    void setSemEspera(bool sim) { m_semEspera = sim; }
    // Waits at most `segundos` for a row another transaction holds, whatever the connection's.
    void setEspera(int segundos) { m_espera = segundos; }
    // Kept apart from the runs' own: a run that starts anew on the kept connection
    // (HostDatabase::commitTransacoes) leaves it as it is.
    void setApartada(bool sim) { m_apartada = sim; }
    bool apartada() const { return m_apartada; }
    void commit();
    // Both rollbacks succeed on a connection the server has dropped: the server undid the
    // work, and the transaction is over.
    void rollback();
    void commitRetaining();
    void rollbackRetaining();
    bool inTransaction() const { return static_cast<bool>(m_tra); }

    // Savepoints within the transaction, started on demand: what runs after `savepoint(nome)`
    // is undone alone by `rollbackToSavepoint(nome)`, and kept by `releaseSavepoint(nome)`.
    void savepoint(const char *nome);
    void releaseSavepoint(const char *nome);
    void rollbackToSavepoint(const char *nome);

    // Rolls back what is active and starts afresh: a step that reads or saves on its own.
    void restart();
    // Rolls back what is active while an error is being handled. A failure of the rollback
    // itself is dropped: the error being handled is the one the operator must see, not a
    // second one from the same broken connection.
    void rollbackQuietly() noexcept;

    // The live handle, starting the transaction when none is active.
    Firebird::ITransaction *handle();

private:
    friend class HostDatabase;

    void fechaConsultas();
    // A savepoint command, prepared once: one record after another runs the same three.
    void executa(const QString &comando);
    // Ends the transaction after its connection was lost or closed: drops the handle.
    void abandona();

    HostDatabase *m_db;
    fb::Ref<Firebird::ITransaction> m_tra;
    bool m_leituraConfirmada = false;
    bool m_semEspera = false;
    bool m_apartada = false;
    int m_espera = -1;
    std::map<QString, std::unique_ptr<HostQuery>> m_comandos;
};

// Rolls `transacao` back, quietly, when the scope is left before confirma() or desfaz(): a
// step whose host work must not outlive its failure, nor keep a transaction open after it.
class DesfazAoSair
{
public:
    explicit DesfazAoSair(HostTransaction &transacao) : m_transacao(transacao) {}
    ~DesfazAoSair()
    {
        if (!m_terminada)
            m_transacao.rollbackQuietly();
    }
    DesfazAoSair(const DesfazAoSair &) = delete;
    DesfazAoSair &operator=(const DesfazAoSair &) = delete;

    // Commits; a commit that fails leaves the rollback to the way out.
    void confirma()
    {
        m_transacao.commit();
        m_terminada = true;
    }
    // Rolls back a step that only read, its failure told like any other.
    void desfaz()
    {
        m_transacao.rollback();
        m_terminada = true;
    }

private:
    HostTransaction &m_transacao;
    bool m_terminada = false;
};
