#pragma once

#include "db/HostQuery.h"

#include <QList>
#include <QString>
#include <QStringList>

// A host query read forward only for one loop, so that a result of any size holds one row
// at a time; the query is closed and buffered again when the loop ends, however it ends.
class SoAvanco
{
public:
    explicit SoAvanco(HostQuery &q) : m_q(q)
    {
        m_q.close();
        m_q.setUniDirectional(true);
    }
    ~SoAvanco()
    {
        m_q.close();
        m_q.setUniDirectional(false);
    }
    SoAvanco(const SoAvanco &) = delete;
    SoAvanco &operator=(const SoAvanco &) = delete;

private:
    HostQuery &m_q;
};

// The columns a loop reads from every row of a host query, by name as fieldByName finds
// them; each name is looked up once, the first time it is read, and then read by position.
class CamposHost
{
public:
    CamposHost(const HostQuery &q, const QStringList &nomes)
        : m_q(q), m_nomes(nomes), m_indices(nomes.size(), -1)
    {}

    QString operator[](int campo)
    {
        int &indice = m_indices[campo];
        if (indice < 0)
            indice = m_q.fieldIndex(m_nomes.at(campo));
        return m_q.field(indice);
    }

private:
    const HostQuery &m_q;
    QStringList m_nomes;
    QList<int> m_indices;
};

// The number a "select count(*) ..." statement gives, read on `q` and closed again.
qint64 ContaLinhas(HostQuery &q);
