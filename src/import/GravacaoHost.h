#pragma once

#include "import/Importacao.h"
#include "sql/TipoCampo.h"
#include "sql/ValorCampo.h"

#include <optional>
#include <utility>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class HostQuery;
class Mescla;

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

// One host row of the run's current code (Importacao::codigoAtual): inserted, or updated by
// its code, as `operacao` says. `cabecalho` is the insert's first line up to the opening
// parenthesis ("insert into pessoas("), `tabela` the table the update names. When `mescla` is
// given, a column goes only when the merge lets it through, and never one made of tablet columns
// the upgrade added to `tabelaTablet` (the agent did not write those).
class GravacaoRegistro
{
public:
    GravacaoRegistro(Importacao &imp, Operacao operacao, const QString &cabecalho,
                     const QString &tabela, const QString &tabelaTablet = QString(),
                     Mescla *mescla = nullptr);

    bool insere() const { return m_insercao.has_value(); }
    // `origem`: the tablet columns the value is made of; none for what the run itself records.
    void campo(const QString &nome, const QString &valor, TipoCampo tipo,
               const QStringList &origem = {});
    void executa();

private:
    Importacao &m_imp;
    QString m_tabelaTablet;
    Mescla *m_mescla;
    std::optional<Insercao> m_insercao;
    std::optional<Atualizacao> m_atualizacao;
};

// `texto` cut to what host column `coluna` of Logs holds.
QString CortaParaLogs(Importacao &imp, const QString &coluna, const QString &texto);

// GravaLog through a statement prepared once per run, storing what GravaLog stores, each text
// cut to what its host column holds (DM::largurasTexto), at `agora`.
void GravaLog(Importacao &imp, const QString &usuario, const QString &tabela,
              const QString &situacao, const QString &outrasInfo, const QDateTime &agora);
// The same at the run's clock.
void GravaLog(Importacao &imp, const QString &usuario, const QString &tabela,
              const QString &situacao, const QString &outrasInfo);
// The audit line of a row written by `operacao`: its situation "I" for an insert, "U" for an
// update.
void GravaLog(Importacao &imp, const QString &usuario, const QString &tabela, Operacao operacao,
              const QString &outrasInfo);

// Marks the current host person or household for transmission (`tabela`:
// pessoasTransmissao or familiasTransmissao), by the run's professional code.
void MarcaTransmissao(Importacao &imp, const QString &tabela);
