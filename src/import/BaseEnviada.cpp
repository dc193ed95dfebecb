/*
 * Rows of the file last sent to the tablet are looked up by code, through three statements
 * prepared once when the object is built. The public lookups share one routine, which binds the
 * code and returns the row as a detached map. If the file is absent or unusable, every lookup
 * gives nothing.
 */
#include "import/BaseEnviada.h"

#include "base/Erro.h"
#include "context/Painel.h"
#include "import/CamposTablet.h"
#include "import/Importacao.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

BaseEnviada::BaseEnviada(const QString &caminho, Painel &painel)
    : m_pessoa(&m_conexao), m_domicilio(&m_conexao), m_condicoes(&m_conexao)
{
    // SQLite can create an empty database for a path that does not exist, so the file is checked
    // before opening.
    if (!QFileInfo(caminho).isFile())
        return;
    m_conexao.setParam(u"DriverID"_s, u"SQLite"_s);
    m_conexao.setParam(u"Database"_s, caminho);
    // Both tables have a codigo column; p.* comes first because LinhaDoTablet keeps the first of a
    // repeated name. The outer join keeps a person without a PessoasSocioDem row.
    m_pessoa.sql() << u"select p.*, psd.* from pessoas p"_s
                   << u"left outer join PessoasSocioDem psd on psd.codigo = p.codigo"_s
                   << u"where p.codigo = :pcodigo"_s;
    m_domicilio.sql() << u"select * from Domicilios where codigo = :pcodigo"_s;
    m_condicoes.sql() << u"select * from pessoasCondSaude where codigo = :pcodigo"_s;
    try {
        m_conexao.open();
        m_pessoa.prepare();
        m_domicilio.prepare();
        m_condicoes.prepare();
        // Set last, so a failure in any of the three statements disables all lookups.
        m_existe = true;
    } catch (const Erro &e) {
        m_conexao.close();
        painel.adicionaLog(
            u"A cópia do último arquivo enviado (%1) não pôde ser lida e não foi usada: %2"_s.arg(
                QDir::toNativeSeparators(caminho), e.mensagem()));
    }
}

std::optional<LinhaMobile> BaseEnviada::linha(MobileQuery &q, const QString &codigo)
{
    if (!m_existe || codigo.isEmpty())
        return std::nullopt;
    q.close();
    q.paramByName(u"pcodigo"_s).setAsString(codigo);
    q.open();
    std::optional<LinhaMobile> l;
    if (!q.isEmpty())
        l = LinhaDoTablet(q);
    q.close();
    return l;
}

std::optional<LinhaMobile> BaseEnviada::pessoa(const QString &codigo)
{
    return linha(m_pessoa, codigo);
}

std::optional<LinhaMobile> BaseEnviada::domicilio(const QString &codigo)
{
    return linha(m_domicilio, codigo);
}

std::optional<LinhaMobile> BaseEnviada::condicoesSaude(const QString &codigo)
{
    return linha(m_condicoes, codigo);
}
