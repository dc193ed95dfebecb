#include "export/ExportaPessoas.h"

#include "context/DM.h"
#include "context/Painel.h"
#include "export/EstadoExportacao.h"
#include "export/ExportaDomicilios.h"
#include "export/InsercaoMobile.h"
#include "mobile/FormaMobile.h"
#include "sql/LeituraHost.h"
#include "sql/Literais.h"
#include "sql/Redefine.h"

using namespace Qt::StringLiterals;

namespace {

// Everything a person's rows are written with, made once for the whole loop.
struct Gravacao
{
    explicit Gravacao(EstadoExportacao &e)
        : pessoasComNacionalidade(e.dm.FDConnection1, u"pessoas"_s, ColunasPessoasMobile(true)),
          pessoasSemNacionalidade(e.dm.FDConnection1, u"pessoas"_s, ColunasPessoasMobile(false)),
          socioDem(e.dm.FDConnection1, u"pessoasSocioDem"_s, ColunasSocioDemMobile),
          condSaude(e.dm.FDConnection1, u"pessoasCondSaude"_s, ColunasCondSaudeMobile()),
          sitRua(e.dm.FDConnection1, u"pessoasSitRua"_s, {{u"codigo"_s, TipoCampo::Inteiro}}),
          domicilios(e)
    {}

    InsercaoMobile pessoasComNacionalidade;
    InsercaoMobile pessoasSemNacionalidade;
    InsercaoMobile socioDem;
    InsercaoMobile condSaude;
    InsercaoMobile sitRua;
    ExportacaoDomicilios domicilios;
};

} // namespace

void MontaSelectPessoas(HostQuery &q, const EstadoExportacao &e, bool contagem)
{
    Redefine(q, {u"select"_s});
    if (contagem)
        q.sql() << u"count(*)"_s;
    else
        q.sql() << SelectPessoasHost();
    q.sql() << OrigemPessoasHost() << u"where 1 = 1"_s;
    // The area condition stays even for an empty area: then only people without one match.
    if (!e.opcoes.IncluirTodasAreas) {
        q.sql() << u"and p.area = :pArea"_s;
        q.paramByName(u"pArea"_s).setAsText(e.area);
    }
    if (!e.opcoes.IncluirTodasMicro && !e.microArea.isEmpty()) {
        q.sql() << u"and p.microarea = :pMicroArea"_s;
        q.paramByName(u"pMicroArea"_s).setAsText(e.microArea);
    }
    q.sql() << u"and p.TipoCadastro = "_s + DataOuNulo(u"Pessoa"_s)
            << u"and p.DataDesativado is null"_s;
    if (!contagem)
        q.sql() << u"order by p.nome"_s;
}

FimPessoas ExportaPessoas(EstadoExportacao &e)
{
    HostQuery &q = e.pessoas;

    // Counted apart, in the same transaction and so on the same rows, so that the loop can
    // read them one at a time and still size the gauge first.
    MontaSelectPessoas(q, e, true);
    const qint64 total = ContaLinhas(q);
    e.painel.setProgressoRegistrosMaximo(total);
    e.pessoasNaArea = total;
    if (total == 0)
        return FimPessoas::NinguemNaArea;

    Gravacao g(e);
    SoAvanco avanco(q);
    MontaSelectPessoas(q, e, false);
    q.open();
    PessoaHost c(q);
    // Whether the host keeps health conditions for the person (their columns cannot tell a row
    // of empty answers from no row at all), and whether he heads a household.
    const int condSaude = q.fieldIndex(u"codigocondsaude"_s);
    const int chefe = q.fieldIndex(u"chefedomicilio"_s);
    for (; !q.eof(); q.next()) {
        if (!e.passaFiltroCartaoSus(c.cartaoSus()))
            continue;
        const QString codigo = c.codigo();
        e.painel.adicionaLog(u"insere pessoa "_s + codigo + u" - "_s + c.nome());
        e.painel.setProgressoRegistros(q.recNo());
        e.painel.processaEventos();

        (c.brasileira() ? g.pessoasComNacionalidade : g.pessoasSemNacionalidade).insere(c.pessoa());
        g.socioDem.insere(c.socioDem());
        if (!q.field(condSaude).isEmpty())
            g.condSaude.insere(c.condSaude());
        g.sitRua.insere({codigo});
        ++e.pessoasEnviadas;
        if (q.field(chefe) == u"1" && g.domicilios.exporta(codigo))
            ++e.domiciliosEnviados;
    }
    return e.pessoasEnviadas > 0 ? FimPessoas::Exportadas : FimPessoas::NinguemPeloCartao;
}
