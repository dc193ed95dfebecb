#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TDM;

// An index the export's and the import's statements need on the host database to cost what the
// agent's own records cost, not what the whole municipality does. The program never makes one:
// the host belongs to the health system, and its administrator creates them (docs/indices.sql).
struct IndiceNecessario
{
    // The table, in lower case.
    QString tabela;
    // Any of these serves: an index whose leading columns are those of one entry ("codpessoa"
    // is served by an index on (codpessoa, data)), or one on an expression of `expressoes`.
    QList<QStringList> colunas;
    QStringList expressoes;
    // What it serves, for the operator.
    QString para;
    // The statement that creates it.
    QString criacao;
};

const QList<IndiceNecessario> &IndicesNecessarios();

// An active index of the host, as its system tables describe it (names in lower case).
struct IndiceHost
{
    QString tabela;
    QString nome;
    QStringList colunas;
    QString expressao;
};

// The active indexes of the host's own tables. Raises Erro when they cannot be read.
QList<IndiceHost> LeIndicesHost(TDM &dm);

// Whether one of `indices` serves `necessario`.
bool Atende(const IndiceNecessario &necessario, const QList<IndiceHost> &indices);

// Whether the host has an active index of `tabela` whose first column is `coluna` (lower
// case); false when its indexes cannot be read.
bool TemIndicePor(TDM &dm, const QString &tabela, const QString &coluna);

// Those of IndicesNecessarios that none of `indices` serves, in their order.
QList<IndiceNecessario> IndicesFaltando(const QList<IndiceHost> &indices);
