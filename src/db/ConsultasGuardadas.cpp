/*
 * Keeps one MobileQuery per distinct SQL text over a connection it only refers to, so the
 * connection must outlive this object. The two checks on the file fetch their queries through the
 * same cache and close them after reading one value.
 */
#include "db/ConsultasGuardadas.h"

#include "base/Erro.h"
#include "db/MobileConnection.h"
#include "db/MobileQuery.h"

using namespace Qt::StringLiterals;

ConsultasGuardadas::ConsultasGuardadas(MobileConnection &conexao) : m_conexao(conexao) {}

ConsultasGuardadas::~ConsultasGuardadas() = default;

MobileQuery &ConsultasGuardadas::consulta(const QString &sql)
{
    for (const auto &q : m_consultas) {
        if (q->textoSql() == sql)
            return *q;
    }
    // Each query is held by pointer, so a reference handed out earlier stays good when the vector
    // grows, until limpa().
    m_consultas.push_back(std::make_unique<MobileQuery>(&m_conexao));
    m_consultas.back()->sql() << sql;
    return *m_consultas.back();
}

void ConsultasGuardadas::limpa()
{
    m_consultas.clear();
}

int ConsultasGuardadas::versao()
{
    MobileQuery &q = consulta(u"pragma user_version"_s);
    q.open();
    const int versao = q.fieldByName(u"user_version"_s).toInt();
    q.close();
    return versao;
}

bool ConsultasGuardadas::vazio()
{
    MobileQuery &q = consulta(u"select count(*) as n from sqlite_master"_s);
    q.open();
    const bool vazio = q.fieldByName(u"n"_s).toInt() == 0;
    q.close();
    return vazio;
}

void ConsultasGuardadas::executaEmTransacao(const QString &script)
{
    MobileTransaction tr(&m_conexao);
    tr.startTransaction();
    try {
        consulta(script).execSql();
        tr.commit();
    } catch (const Erro &) {
        // Rolls back only if the failure left the transaction active.
        if (tr.active())
            tr.rollback();
        throw;
    }
}
