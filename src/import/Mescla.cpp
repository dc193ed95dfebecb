/*
 * Decides column by column whether a tablet value replaces the host's, and reports the cases where
 * both sides changed. PessoaNoHost and DomicilioNoHost read a host record both in the tablet's
 * form and raw, the two shapes a Mescla holds beside the sent row. Each call of escreve answers
 * for one column and may add to m_conflitos; relata then turns that list into audit lines,
 * operator log lines and a count. A default Mescla has no tablet row and lets every column
 * through.
 */
#include "import/Mescla.h"

#include "context/DM.h"
#include "context/Painel.h"
#include "db/HostQuery.h"
#include "import/CamposTablet.h"
#include "import/GravacaoHost.h"
#include "import/Importacao.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Where a select returns two columns whose names differ at most in case, the first by position is
// kept and the later one ignored.
LinhaMobile brutoDe(const HostQuery &q)
{
    LinhaMobile l;
    const QStringList &nomes = q.fieldNames();
    for (int i = 0; i < nomes.size(); ++i) {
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

// The tablet row is held by pointer, not copied: the query must outlive this object and stay on
// its row meanwhile.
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
        // A column the sent row lacks reads as empty here, so a non-empty tablet value in it
        // counts as a change.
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
    // With "A" in the sent file, a tablet still at "A" is not written, whatever the host has. A
    // tablet at "B" is written: without a conflict if the host has "A" or "B", with one if it has
    // "C".
    if (!mudou(origem))
        return false;
    // Without the sent row the host's present value is itself the reference, so an edit made there
    // since cannot be told apart and no conflict is noted.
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
            // The raw value under the host column's name is reported if the select had it;
            // otherwise the source columns' values, joined by spaces.
            const QString host =
                m_hostBruto.contains(chave) ? m_hostBruto.value(chave) : noHost.join(u' ');
            m_conflitos.append({coluna, umaLinha(host), umaLinha(valor)});
        }
    }
    return true;
}

QString TextoConflito(const QString &tabela, const QString &codigo, const QString &coluna,
                      const QString &host, const QString &tablet, int largura)
{
    const QString completo = u"%1, código %2, coluna %3: no Quelo \"%4\", no tablet \"%5\""_s.arg(
        tabela, codigo, coluna, host, tablet);
    if (largura < 0 || completo.size() <= largura)
        return completo;
    // The forms, longest first: the text before, between and after the two values.
    struct Forma
    {
        QString antes, meio, depois;
    };
    const QList<Forma> formas{
        {u"%1, código %2, coluna %3: no Quelo \""_s.arg(tabela, codigo, coluna),
         u"\", no tablet \""_s, u"\""_s},
        {u"%1 %2: Quelo \""_s.arg(coluna, codigo), u"\" tablet \""_s, u"\""_s},
        {u"\""_s, u"\"/\""_s, u"\""_s},
    };
    const auto corta = [](const QString &v, qsizetype n) {
        return v.size() <= n ? v : v.left(qMax<qsizetype>(n - 1, 0)) + u'…';
    };
    // A longer form only while it leaves each value its first characters.
    constexpr qsizetype Minimo = 8;
    // Two long values ask for 16 characters together, an empty one and a long one for 8, since a
    // value shorter than 8 asks only for its own length.
    const qsizetype desejado = qMin(host.size(), Minimo) + qMin(tablet.size(), Minimo);
    for (const Forma &f : formas) {
        const qsizetype espaco = largura - (f.antes.size() + f.meio.size() + f.depois.size());
        if (espaco < qMax<qsizetype>(&f == &formas.last() ? 2 : desejado, 2))
            continue;
        // With 20 characters of room, a host value of 4 and a tablet value of 30, the halves of 10
        // become 4 and 16, and the tablet value shows as 15 characters and "…".
        qsizetype paraHost = espaco / 2;
        qsizetype paraTablet = espaco - paraHost;
        // What one value does not need goes to the other.
        if (host.size() < paraHost) {
            paraTablet += paraHost - host.size();
            paraHost = host.size();
        } else if (tablet.size() < paraTablet) {
            paraHost += paraTablet - tablet.size();
            paraTablet = tablet.size();
        }
        return f.antes + corta(host, paraHost) + f.meio + corta(tablet, paraTablet) + f.depois;
    }
    // Reached only when the limit is below 7: the last form has 5 characters of its own and needs
    // 2 for the values.
    return (u'"' + host + u"\"/\""_s + tablet + u'"').left(largura);
}

void Mescla::relata(Importacao &imp, const QString &usuario, const QString &tabelaLog)
{
    if (m_conflitos.isEmpty())
        return;
    // A column absent from the map gives -1, a width not known: Situacao then takes the whole
    // word, and the details are held to 1000 characters.
    const QHash<QString, int> &larguras = imp.dm.largurasTexto(u"Logs"_s);
    const int situacao = larguras.value(u"situacao"_s, -1);
    const int outras = larguras.value(u"outrasinfo"_s, -1);
    const QString tipo = u"Conflito"_s;
    // A Situacao too narrow for the word takes the update's own "U"; the kind leads the details.
    const bool tipoNaSituacao = situacao < 0 || situacao >= tipo.size();
    const QString prefixo = tipoNaSituacao ? QString() : tipo + u": "_s;
    for (const Conflito &c : std::as_const(m_conflitos)) {
        const int largura = outras < 0 ? 1000 : outras - static_cast<int>(prefixo.size());
        const QString detalhes =
            TextoConflito(m_tabela, m_codigo, c.coluna, c.host, c.tablet, qMax(largura, 0));
        // The last cut matters when OutrasInfo is narrower than the 10-character prefix: the
        // details are already empty then, and the prefix itself must be shortened.
        GravaLog(imp, usuario, tabelaLog, tipoNaSituacao ? tipo : u"U"_s,
                 (prefixo + detalhes).left(outras < 0 ? 1000 : outras));
    }
    for (const Conflito &c : std::as_const(m_conflitos)) {
        imp.painel.adicionaLog(u"Conflito (ACS %1): %2"_s.arg(
            imp.agente, TextoConflito(m_tabela, m_codigo, c.coluna, c.host, c.tablet, -1)));
        ++imp.contagens.conflitos;
    }
    // Emptied so that a second call does not report the same conflicts again.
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
    // A row with an empty codigo counts as no household, just as an empty result does.
    if (!q.isEmpty() && !d.codigo().isEmpty()) {
        r.emplace();
        AcrescentaLinha(r->mobile, ColunasDomicilioMobile(), d.valores());
        r->bruto = brutoDe(q);
    }
    q.close();
    return r;
}
