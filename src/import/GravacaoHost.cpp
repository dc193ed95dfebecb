/*
 * Host rows and audit lines are written column by column, preferably through prepared statements
 * with bound values. Insercao and Atualizacao collect columns, and at execution ask formas for a
 * parameter form of each; if one has none, the whole statement is built with literals on the query
 * given as `literal`. GravacaoRegistro sits above them, choosing insert or update and filtering
 * columns through the merge, and MarcaTransmissao uses it. GravaLog follows the same
 * parameter-or-literal rule for the audit line. Columns must all be added before the statement is
 * run.
 */
#include "import/GravacaoHost.h"

#include "context/DM.h"
#include "import/Mescla.h"
#include "sql/Construtores.h"
#include "sql/LogAuditoria.h"
#include "sql/Redefine.h"

using namespace Qt::StringLiterals;

// All or nothing: one column without a form gives up the parameters for the whole statement.
// `outrosParametros` holds names the where line already uses, which no column may take.
std::optional<QList<FormaParametrizada>>
ColunasImportacao::formas(const QStringList &outrosParametros) const
{
    const QString charset = m_imp.dm.IBDatabase.charsetName();
    QStringList nomes = outrosParametros;
    QList<FormaParametrizada> resultado;
    resultado.reserve(m_colunas.size());
    for (const Coluna &c : m_colunas) {
        const QString parametro = u"p"_s + c.nome;
        // Names are compared without regard to case, so columns "Nome" and "nome" would clash as
        // pNome and pnome.
        if (nomes.contains(parametro, Qt::CaseInsensitive))
            return std::nullopt;
        nomes.append(parametro);
        std::optional<FormaParametrizada> f = FormaParametrizadaDe(c.v, parametro, charset);
        if (!f)
            return std::nullopt;
        resultado.append(std::move(*f));
    }
    return resultado;
}

void ColunasImportacao::vincula(HostQuery &q, const QList<FormaParametrizada> &formas) const
{
    // The forms are matched to the columns by position, so the list must be the one formas gave
    // for these same columns, with none added since.
    for (qsizetype i = 0; i < m_colunas.size(); ++i)
        formas.at(i).vincula(q, u"p"_s + m_colunas.at(i).nome);
}

Insercao::Insercao(Importacao &imp, HostQuery &literal, const QString &cabecalho)
    : ColunasImportacao(imp, literal), m_cabecalho(cabecalho)
{}

void Insercao::campo(const QString &nome, const QString &valor, TipoCampo tipo)
{
    // Both shapes are kept: the raw text and type serve the literal path, the computed value the
    // parameter path.
    m_colunas.append({nome, valor, tipo, ValorCampoInsert(BancoDestino::Host, nome, valor, tipo)});
}

void Insercao::executa()
{
    const std::optional<QList<FormaParametrizada>> f = formas({});
    if (!f) {
        Redefine(m_literal, {m_cabecalho, u"values("_s});
        bool adicionado = false;
        for (const Coluna &c : std::as_const(m_colunas))
            AdicionaCampoInsert(m_literal, adicionado, c.nome, c.valor, c.tipo);
        // The builder extends two lines, names in the first and values in the second, and leaves
        // both open; they are closed here.
        m_literal.sql()[0] += u')';
        m_literal.sql()[1] += u");"_s;
        m_literal.execSql();
        return;
    }
    QString nomes;
    QString valores;
    for (qsizetype i = 0; i < m_colunas.size(); ++i) {
        if (i > 0) {
            nomes += u',';
            valores += u',';
        }
        nomes += m_colunas.at(i).nome;
        valores += f->at(i).sql;
    }
    // Columns a and b on "insert into T(" give "insert into T(a,b)" and a values line with their
    // two forms. The text depends on the columns and forms, not on the bound values, so rows of
    // the same shape can share a prepared statement.
    HostQuery &q = m_imp.consulta({m_cabecalho + nomes + u')', u"values("_s + valores + u");"_s});
    vincula(q, *f);
    q.execSql();
}

Atualizacao::Atualizacao(Importacao &imp, HostQuery &literal, const QString &tabela)
    : ColunasImportacao(imp, literal), m_tabela(tabela)
{}

void Atualizacao::campo(const QString &nome, const QString &valor, TipoCampo tipo)
{
    ValorCampo v = ValorCampoUpdate(nome, valor, tipo);
    // An unknown code adds no line.
    if (v.forma != ValorCampo::Forma::Nenhum)
        m_colunas.append({nome, valor, tipo, std::move(v)});
}

QStringList Atualizacao::linhas(const QList<FormaParametrizada> &formas) const
{
    QStringList l{u"update "_s + m_tabela + u" set "_s};
    // The comma leads each line but the first: columns a and b give "a=..." and then ",b=...".
    for (qsizetype i = 0; i < m_colunas.size(); ++i)
        l.append((i > 0 ? u","_s : QString()) + m_colunas.at(i).nome + u'=' + formas.at(i).sql);
    return l;
}

// Only fills in the statement, despite its name; the caller binds what the where line needs and
// runs it.
void Atualizacao::executaLiteral(const QString &onde)
{
    Redefine(m_literal, {u"update "_s + m_tabela + u" set "_s});
    bool adicionado = false;
    for (const Coluna &c : std::as_const(m_colunas))
        AdicionaCampoUpdate(m_literal, adicionado, c.nome, c.valor, c.tipo);
    m_literal.sql() << onde;
}

void Atualizacao::executaPorCodigo(const QString &codigo)
{
    // Handed to formas as taken, so that a column cannot share the parameter of the where line.
    const QString parametro = u"p_onde"_s;
    const std::optional<QList<FormaParametrizada>> f = formas({parametro});
    const std::optional<FormaParametrizada> onde =
        FormaParametrizadaDe(ValorNumero(codigo), parametro, m_imp.dm.IBDatabase.charsetName());
    // The code needs a parameter form too; without one the statement goes as literals even if
    // every column has its form.
    if (!f || !onde) {
        executaLiteral(u"where codigo = "_s + codigo);
        m_literal.execSql();
        return;
    }
    HostQuery &q = m_imp.consulta(linhas(*f) << u"where codigo = "_s + onde->sql);
    vincula(q, *f);
    onde->vincula(q, parametro);
    q.execSql();
}

void Atualizacao::executa(const QString &onde, const QList<std::pair<QString, QString>> &parametros)
{
    QStringList nomes;
    for (const auto &parametro : parametros)
        nomes.append(parametro.first);
    const std::optional<QList<FormaParametrizada>> f = formas(nomes);
    // The where line keeps its parameters on both paths, so they are bound below on whichever
    // query was chosen. The text must be set before that, because paramByName looks for names in
    // it.
    HostQuery *q = &m_literal;
    if (f) {
        q = &m_imp.consulta(linhas(*f) << onde);
        vincula(*q, *f);
    } else {
        executaLiteral(onde);
    }
    for (const auto &[nome, valor] : parametros)
        q->paramByName(nome).setAsString(valor);
    q->execSql();
}

QString CortaParaLogs(Importacao &imp, const QString &coluna, const QString &texto)
{
    // -1 stands for a column whose width is not known, and the text then stays whole. With a width
    // of 20, a text of 25 characters keeps its first 20.
    const int largura = imp.dm.largurasTexto(u"Logs"_s).value(coluna.toLower(), -1);
    return largura < 0 ? texto : texto.left(largura);
}

void GravaLog(Importacao &imp, const QString &usuarioDado, const QString &tabelaDada,
              const QString &situacaoDada, const QString &outrasInfoDada, const QDateTime &agora)
{
    // The program's own line never sets the record aside: it fits the host's columns.
    const QString usuario = CortaParaLogs(imp, u"Usuario"_s, usuarioDado);
    const QString tabela = CortaParaLogs(imp, u"Tabela"_s, tabelaDada);
    const QString situacao = CortaParaLogs(imp, u"Situacao"_s, situacaoDada);
    const QString outrasInfo = CortaParaLogs(imp, u"OutrasInfo"_s, outrasInfoDada);
    // Values and column names are paired by position, so ValoresLog and ColunasLog must keep the
    // same order.
    const QList<ValorCampo> valores = ValoresLog(usuario, tabela, situacao, outrasInfo, agora);
    const QStringList colunas = ColunasLog();
    const QString charset = imp.dm.IBDatabase.charsetName();
    QList<FormaParametrizada> formas;
    QStringList marcas;
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        std::optional<FormaParametrizada> f =
            FormaParametrizadaDe(valores.at(i), u"p"_s + colunas.at(i), charset);
        if (!f) {
            // Nothing has run yet at this point, so the line is written once, with the texts
            // already cut.
            GravaLog(imp.dm.IBQuery1, usuario, tabela, situacao, outrasInfo, agora);
            return;
        }
        marcas.append(f->sql);
        formas.append(std::move(*f));
    }
    HostQuery &q = imp.consulta(
        {u"insert into Logs(%1) values(%2)"_s.arg(colunas.join(u", "_s), marcas.join(u", "_s))});
    for (qsizetype i = 0; i < colunas.size(); ++i)
        formas.at(i).vincula(q, u"p"_s + colunas.at(i));
    q.execSql();
}

void GravaLog(Importacao &imp, const QString &usuario, const QString &tabela,
              const QString &situacao, const QString &outrasInfo)
{
    GravaLog(imp, usuario, tabela, situacao, outrasInfo, imp.relogio());
}

void GravaLog(Importacao &imp, const QString &usuario, const QString &tabela, Operacao operacao,
              const QString &outrasInfo)
{
    // What the host's audit keeps for the two operations.
    GravaLog(imp, usuario, tabela, operacao == Operacao::Insercao ? u"I"_s : u"U"_s, outrasInfo);
}

GravacaoRegistro::GravacaoRegistro(Importacao &imp, Operacao operacao, const QString &cabecalho,
                                   const QString &tabela, const QString &tabelaTablet,
                                   Mescla *mescla)
    : m_imp(imp), m_tabelaTablet(tabelaTablet), m_mescla(mescla)
{
    // Exactly one of the two is built, and the other methods choose their path by whether
    // m_insercao is set.
    if (operacao == Operacao::Insercao)
        m_insercao.emplace(imp, imp.dm.IBQuery1, cabecalho);
    else
        m_atualizacao.emplace(imp, imp.dm.IBQuery1, tabela);
}

void GravacaoRegistro::campo(const QString &nome, const QString &valor, TipoCampo tipo,
                             const QStringList &origem)
{
    // Without a merge every column goes through. With one, a column the upgrade added is dropped
    // before the merge is asked about it.
    if (m_mescla &&
        (m_imp.acrescentada(m_tabelaTablet, origem) || !m_mescla->escreve(nome, origem, valor)))
        return;
    if (m_insercao)
        m_insercao->campo(nome, valor, tipo);
    else
        m_atualizacao->campo(nome, valor, tipo);
}

void GravacaoRegistro::executa()
{
    if (m_insercao)
        m_insercao->executa();
    else
        m_atualizacao->executaPorCodigo(m_imp.codigoAtual);
}

void MarcaTransmissao(Importacao &imp, const QString &tabela)
{
    HostQuery &busca =
        imp.consulta({u"select codigo from "_s + tabela + u' ', u"where codigo = :pcodigo"_s});
    busca.paramByName(u"pcodigo"_s).setAsString(imp.codigoAtual);
    busca.open();
    const bool existe = !busca.isEmpty();
    // Closed before the write; only the answer is needed.
    busca.close();

    GravacaoRegistro g(imp, existe ? Operacao::Atualizacao : Operacao::Insercao,
                       u"insert into "_s + tabela + u'(', tabela);
    // An update finds the row by its code, so the code is written only when the row is new.
    if (g.insere())
        g.campo(u"codigo"_s, imp.codigoAtual, TipoCampo::Inteiro);
    g.campo(u"TransmitirEsus"_s, u"Sim"_s, TipoCampo::Texto);
    g.campo(u"ProfissionalResponsavel"_s, imp.codProfissional, TipoCampo::Texto);
    g.executa();
}
