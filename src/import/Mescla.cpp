/*
 * Decides column by column whether a tablet value overwrites the host's, from three states of a
 * record: what was sent, what the host holds now and what the tablet saved. PessoaNoHost and
 * DomicilioNoHost read the host state in the tablet's form, so the texts compare directly. escreve
 * then answers for each column and collects conflicts, which relata reports and clears.
 */
#include "import/Mescla.h"

#include "context/Painel.h"
#include "db/HostQuery.h"
#include "import/Importacao.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

LinhaMobile brutoDe(const HostQuery &q)
{
    LinhaMobile l;
    const QStringList &nomes = q.fieldNames();
    for (int i = 0; i < nomes.size(); ++i) {
        // Lower-case keys make lookups independent of the case used in the statement. When a
        // column name repeats in the result, the first one wins.
        const QString chave = nomes.at(i).toLower();
        if (!l.contains(chave))
            l.insert(chave, q.field(i));
    }
    return l;
}

// One line of the operator's log for a value: line breaks would split it.
QString umaLinha(QString texto)
{
    return texto.replace(u"\r\n"_s, u" "_s).replace(u'\n', u' ').replace(u'\r', u' ');
}

} // namespace

// The tablet row is kept by pointer and read again at each comparison, so the query must outlive
// this object and stay on the same record.
Mescla::Mescla(const MobileQuery &tablet, std::optional<LinhaMobile> base, LinhaMobile host,
               LinhaMobile hostBruto, QString tabela, QString codigo)
    : m_tablet(&tablet), m_base(std::move(base)), m_host(std::move(host)),
      m_hostBruto(std::move(hostBruto)), m_tabela(std::move(tabela)), m_codigo(std::move(codigo))
{}

QString Mescla::tablet(const QString &coluna) const
{
    return ValorSeHouver(*m_tablet, coluna);
}

bool Mescla::mesmo(const QString &coluna, const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // An empty death date and the tablet's marker for none say the same.
    if (coluna.compare(u"DtObito", Qt::CaseInsensitive) == 0)
        return (a.isEmpty() || a == SemObitoTablet) && (b.isEmpty() || b == SemObitoTablet);
    return false;
}

bool Mescla::mudou(const QStringList &origem) const
{
    if (!m_tablet)
        return true;
    const LinhaMobile &referencia = m_base ? *m_base : m_host;
    for (const QString &c : origem) {
        const QString chave = c.toLower();
        // What the host does not send (the death date) cannot tell a change without the file.
        if (!m_base && !m_host.contains(chave))
            return true;
        if (!mesmo(c, tablet(c), referencia.value(chave)))
            return true;
    }
    return false;
}

bool Mescla::escreve(const QString &coluna, const QStringList &origem, const QString &valor)
{
    // The run's own columns (no tablet column) are always written.
    if (!m_tablet || origem.isEmpty())
        return true;
    if (!mudou(origem))
        return false;
    // Sent "A", host "B" and tablet "C" is a conflict; host "C" and tablet "C" is not. With "A"
    // still on the tablet, mudou has already answered false and the host's "B" stays. Without a
    // sent row nothing shows whether the host changed, so no conflict is noted.
    if (m_base) {
        bool hostMudou = false;
        bool iguais = true;
        for (const QString &c : origem) {
            const QString host = m_host.value(c.toLower());
            hostMudou = hostMudou || !mesmo(c, host, m_base->value(c.toLower()));
            iguais = iguais && mesmo(c, host, tablet(c));
        }
        // Both sides made the same change: nothing is lost.
        if (hostMudou && !iguais) {
            const QString chave = coluna.toLower();
            QStringList noHost;
            for (const QString &c : origem)
                noHost.append(m_host.value(c.toLower()));
            // The value as the host keeps it is preferred; a column its statement did not return
            // falls back to the tablet-form values of `origem`, joined by spaces.
            const QString host =
                m_hostBruto.contains(chave) ? m_hostBruto.value(chave) : noHost.join(u' ');
            m_conflitos.append(u"%1, código %2, coluna %3: no Quelo \"%4\", no tablet \"%5\""_s.arg(
                m_tabela, m_codigo, coluna, umaLinha(host), umaLinha(valor)));
        }
    }
    return true;
}

void Mescla::relata(Importacao &imp, const QString &usuario, const QString &tabelaLog)
{
    // Audit lines are cut to 1000 characters, the operator's log is not. They are all written
    // before the counter moves, so an exception here leaves the list and the count as they were.
    for (const QString &c : std::as_const(m_conflitos))
        GravaLog(imp, usuario, tabelaLog, u"Conflito"_s, c.left(1000));
    for (const QString &c : std::as_const(m_conflitos)) {
        imp.painel.adicionaLog(u"Conflito (ACS %1): %2"_s.arg(imp.agente, c));
        ++imp.contagens.conflitos;
    }
    m_conflitos.clear();
}

std::optional<RegistroHost> PessoaNoHost(Importacao &imp, const QString &codigo)
{
    HostQuery &q = imp.consulta(QStringList{u"select"_s} + SelectPessoasHost() +
                                OrigemPessoasHost() + QStringList{u"where p.codigo = :pcodigo"_s});
    q.paramByName(u"pcodigo"_s).setAsString(codigo);
    q.open();
    q.first();
    std::optional<RegistroHost> r;
    if (!q.isEmpty()) {
        PessoaHost p(q);
        r.emplace();
        AcrescentaLinha(r->mobile, ColunasPessoasMobile(p.brasileira()), p.pessoa());
        AcrescentaLinha(r->mobile, ColunasSocioDemMobile, p.socioDem());
        AcrescentaLinha(r->condicoes, ColunasCondSaudeMobile(), p.condSaude());
        r->bruto = brutoDe(q);
    }
    q.close();
    return r;
}

std::optional<RegistroHost> DomicilioNoHost(Importacao &imp, const QString &codigo)
{
    HostQuery &q = imp.consulta(SelectDomicilioHost());
    q.paramByName(u"pCodigo"_s).setAsString(codigo);
    q.open();
    q.first();
    std::optional<RegistroHost> r;
    DomicilioHost d(q);
    // A row with an empty code counts as no household too. The values go into `r` before the query
    // is closed.
    if (!q.isEmpty() && !d.codigo().isEmpty()) {
        r.emplace();
        AcrescentaLinha(r->mobile, ColunasDomicilioMobile(), d.valores());
        r->bruto = brutoDe(q);
    }
    q.close();
    return r;
}
