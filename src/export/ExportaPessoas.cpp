#include "export/ExportaPessoas.h"

#include "base/SimNao.h"
#include "base/Texto.h"
#include "context/DM.h"
#include "context/Painel.h"
#include "export/EstadoExportacao.h"
#include "export/ExportaDomicilios.h"
#include "export/InsercaoMobile.h"
#include "export/LeituraHost.h"
#include "export/RegrasExportacao.h"
#include "mobile/CondicoesSaude.h"
#include "sql/Literais.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

QStringList listaSelect()
{
    QStringList linhas{
        u"p.codigo, p.nome, p.codbairro, p.cepresidencia, p.endereco, p.endnum, p.familia,"_s,
        u"p.sexo, p.dtobito, p.codtitular, p.cpf, p.identidade, p.nomemae, p.nomepai, p.fone,"_s,
        u"p.nis, p.tipocadastro, p.area, p.microarea, p.nacionalidade, p.naturalidade,"_s,
        u"p.ufnaturalidade, p.dtnascimento, p.datadesativado, p.motivodesativado, p.cartaosus,"_s,
        u"p.dtatualizacao, p.cepmunicnasc, p.parentesco, p.profissionalresponsavel,"_s,
        u"p.gpsinsert, p.gpsupdate,"_s,
        u"pg.raca, pg.profissao, pg.grauinstrucao, pg.frequentaescola, pg.CodDeficiencia,"_s,
        u"pg.email,"_s,
    };
    for (const QString &c : ColunasCondicoesSaude)
        linhas.append(u"pcs."_s + c.toLower() + u',');
    linhas << u"p2.cartaosus as cartaosustitular, paises.nome as nomepais,"_s
           << u"g.descricao as nomegrauinstrucao, d.codigoesus as deficienciaesus,"_s
           << u"b.nome as nomebairro"_s;
    return linhas;
}

// The columns the loop reads from each row, in the order of this list.
enum Campo
{
    Codigo,
    Nome,
    CodBairro,
    CepResidencia,
    Endereco,
    EndNum,
    Familia,
    Sexo,
    CodTitular,
    Cpf,
    Identidade,
    NomeMae,
    NomePai,
    Fone,
    Nis,
    Area,
    MicroArea,
    Nacionalidade,
    Naturalidade,
    UfNaturalidade,
    DtNascimento,
    CartaoSus,
    CepMunicNasc,
    Parentesco,
    GpsInsert,
    GpsUpdate,
    Raca,
    Profissao,
    FrequentaEscola,
    CodDeficiencia,
    Email,
    CartaoSusTitular,
    NomePais,
    NomeGrauInstrucao,
    DeficienciaEsus,
    PrimeiraCondicao
};

QStringList nomesCampos()
{
    QStringList nomes{
        u"codigo"_s,
        u"nome"_s,
        u"codbairro"_s,
        u"cepresidencia"_s,
        u"endereco"_s,
        u"endnum"_s,
        u"familia"_s,
        u"sexo"_s,
        u"codtitular"_s,
        u"cpf"_s,
        u"identidade"_s,
        u"nomemae"_s,
        u"nomepai"_s,
        u"fone"_s,
        u"nis"_s,
        u"area"_s,
        u"microarea"_s,
        u"nacionalidade"_s,
        u"naturalidade"_s,
        u"ufnaturalidade"_s,
        u"dtnascimento"_s,
        u"cartaosus"_s,
        u"cepmunicnasc"_s,
        u"parentesco"_s,
        u"gpsinsert"_s,
        u"gpsupdate"_s,
        u"raca"_s,
        u"profissao"_s,
        u"frequentaescola"_s,
        u"coddeficiencia"_s,
        u"email"_s,
        u"cartaosustitular"_s,
        u"nomepais"_s,
        u"nomegrauinstrucao"_s,
        u"deficienciaesus"_s,
    };
    nomes.append(ColunasCondicoesSaude);
    return nomes;
}

QList<InsercaoMobile::Coluna> colunasPessoas(bool comNacionalidade)
{
    QList<InsercaoMobile::Coluna> colunas{
        {u"codigo"_s, TipoCampo::Inteiro},
        {u"Area"_s, TipoCampo::Inteiro},
        {u"MicroArea"_s, TipoCampo::Inteiro},
        {u"Familia"_s, TipoCampo::Inteiro},
        {u"Cep"_s, TipoCampo::Texto},
        {u"Bairro"_s, TipoCampo::Texto},
        {u"TipoLogradouro"_s, TipoCampo::Texto},
        {u"NomeLogradouro"_s, TipoCampo::Texto},
        {u"Numero"_s, TipoCampo::Texto},
        {u"cartaosus"_s, TipoCampo::Texto},
        {u"nome"_s, TipoCampo::Texto},
        {u"nomepesquisar"_s, TipoCampo::Texto},
        {u"fone"_s, TipoCampo::Texto},
        {u"cpf"_s, TipoCampo::Texto},
        {u"identidade"_s, TipoCampo::Texto},
        {u"DtNascimentoT"_s, TipoCampo::Texto},
        {u"Sexo"_s, TipoCampo::Texto},
        {u"CartaoSusResponsavel"_s, TipoCampo::Inteiro},
        {u"EhResponsavel"_s, TipoCampo::Texto},
        {u"CorRaca"_s, TipoCampo::Texto},
        {u"Nis"_s, TipoCampo::Texto},
        {u"Mae"_s, TipoCampo::Texto},
        {u"Pai"_s, TipoCampo::Texto},
    };
    if (comNacionalidade)
        colunas.append({u"Nacionalidade"_s, TipoCampo::Texto});
    colunas << InsercaoMobile::Coluna{u"PaisNascimento"_s, TipoCampo::Texto}
            << InsercaoMobile::Coluna{u"MunicipioNascimento"_s, TipoCampo::Texto}
            << InsercaoMobile::Coluna{u"CepNascimento"_s, TipoCampo::Texto}
            << InsercaoMobile::Coluna{u"UfNascimento"_s, TipoCampo::Texto}
            << InsercaoMobile::Coluna{u"Email"_s, TipoCampo::Texto}
            << InsercaoMobile::Coluna{u"gpsinsert"_s, TipoCampo::Texto}
            << InsercaoMobile::Coluna{u"gpsupdate"_s, TipoCampo::Texto};
    return colunas;
}

const QList<InsercaoMobile::Coluna> ColunasSocioDem = {
    {u"codigo"_s, TipoCampo::Inteiro},
    {u"ParentescoTitular"_s, TipoCampo::Texto},
    {u"Ocupacao"_s, TipoCampo::Texto},
    {u"FrequentaEscola"_s, TipoCampo::Texto},
    {u"CursoEscolar"_s, TipoCampo::Texto},
    {u"TemDeficiencia"_s, TipoCampo::Texto},
    {u"DeficienciaAuditiva"_s, TipoCampo::Texto},
    {u"DeficienciaVisual"_s, TipoCampo::Texto},
    {u"DeficienciaIntelectual"_s, TipoCampo::Texto},
    {u"DeficienciaFisica"_s, TipoCampo::Texto},
    {u"DeficienciaOutra"_s, TipoCampo::Texto},
};

QList<InsercaoMobile::Coluna> colunasCondSaude()
{
    QList<InsercaoMobile::Coluna> colunas{{u"codigo"_s, TipoCampo::Inteiro}};
    for (const QString &c : ColunasCondicoesSaude)
        colunas.append({c, TipoCampo::Texto});
    return colunas;
}

// Everything a person's rows are written with, made once for the whole loop.
struct Gravacao
{
    explicit Gravacao(EstadoExportacao &e)
        : pessoasComNacionalidade(e.dm.FDConnection1, u"pessoas"_s, colunasPessoas(true)),
          pessoasSemNacionalidade(e.dm.FDConnection1, u"pessoas"_s, colunasPessoas(false)),
          socioDem(e.dm.FDConnection1, u"pessoasSocioDem"_s, ColunasSocioDem),
          condSaude(e.dm.FDConnection1, u"pessoasCondSaude"_s, colunasCondSaude()),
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

void inserePessoa(Gravacao &g, CamposHost &c)
{
    const QString codigo = c[Codigo];
    const QString endereco = c[Endereco];
    const QString cartaoSus = c[CartaoSus];
    const QString titular = c[CartaoSusTitular];
    // Only Brazil is named; any other nationality is left out of the row.
    const bool brasileira = c[Nacionalidade] == u"010";

    QStringList v{
        codigo,
        c[Area],
        c[MicroArea],
        c[Familia],
        c[CepResidencia],
        c[CodBairro],
        TipoLogradouro(endereco),
        endereco,
        c[EndNum],
        cartaoSus,
    };
    const QString nome = c[Nome];
    v << nome << NormalizaTexto(nome) << c[Fone] << c[Cpf] << c[Identidade].left(14)
      << DataMobile(c[DtNascimento]) << SexoMobile(c[Sexo])
      << (titular.isEmpty() ? cartaoSus : titular)
      << (titular.isEmpty() ? TextoOpcao(true) : TextoOpcao(codigo == c[CodTitular]))
      << CorRacaMobile(c[Raca]) << c[Nis] << c[NomeMae] << c[NomePai];
    if (brasileira)
        v << u"Brasileira"_s;
    v << c[NomePais] << c[Naturalidade] << c[CepMunicNasc] << c[UfNaturalidade] << c[Email]
      << c[GpsInsert] << c[GpsUpdate];
    (brasileira ? g.pessoasComNacionalidade : g.pessoasSemNacionalidade).insere(v);
}

void insereSocioDem(Gravacao &g, CamposHost &c, const QString &codigo)
{
    const QString esus = c[DeficienciaEsus];
    g.socioDem.insere({
        codigo,
        c[Parentesco],
        c[Profissao],
        TextoOpcao(c[FrequentaEscola] == u"S"),
        c[NomeGrauInstrucao],
        TextoOpcao(!c[CodDeficiencia].isEmpty() && !esus.isEmpty()),
        TextoOpcao(esus == u"12"),
        TextoOpcao(esus == u"13"),
        TextoOpcao(esus == u"14"),
        TextoOpcao(esus == u"15"),
        TextoOpcao(esus == u"16"),
    });
}

void insereCondSaude(Gravacao &g, CamposHost &c, const QString &codigo)
{
    QStringList v{codigo};
    for (int i = 0; i < ColunasCondicoesSaude.size(); ++i)
        v.append(c[PrimeiraCondicao + i]);
    g.condSaude.insere(v);
}

// Whether the host keeps health conditions for the person: their columns in the people row
// cannot tell a row of empty answers from no row at all.
bool temCondicoesSaude(HostQuery &q, const QString &codigo)
{
    q.close();
    q.paramByName(u"pcodigo"_s).setAsText(codigo);
    q.open();
    const bool tem = !q.isEmpty();
    q.close();
    return tem;
}

} // namespace

void MontaSelectPessoas(HostQuery &q, const EstadoExportacao &e, bool contagem)
{
    q.close();
    q.clearSql();
    q.sql() << u"select"_s;
    if (contagem)
        q.sql() << u"count(*)"_s;
    else
        q.sql() << listaSelect();
    q.sql() << u"from pessoas p "_s << u"left outer join pessoasgeral pg on pg.codigo = p.codigo"_s
            << u"left outer join pessoascondsaude pcs on pcs.codigo = p.codigo"_s
            << u"left outer join pessoas p2 on p2.codigo = p.codtitular"_s
            << u"left outer join paises on paises.codigo = p.nacionalidade"_s
            << u"left outer join grausinstrucao g on g.codigo = p.grauinstrucao"_s
            << u"left outer join deficiencias d on d.codigo = p.coddeficiencia"_s
            << u"left outer join bairros b on b.codigo = p.codbairro"_s << u"where 1 = 1"_s;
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

bool ExportaPessoas(EstadoExportacao &e)
{
    TDM &dm = e.dm;
    HostQuery &q = dm.IBQuery1;

    // Counted apart, in the same transaction and so on the same rows, so that the loop can
    // read them one at a time and still size the gauge first.
    MontaSelectPessoas(q, e, true);
    const qint64 total = ContaLinhas(q);
    e.painel.setProgressoRegistrosMaximo(total);
    if (total == 0)
        return false;

    HostQuery &condSaude = dm.IBQCondSaude;
    condSaude.close();
    condSaude.clearSql();
    condSaude.sql() << u"select * from pessoasCondSaude where codigo = :pcodigo"_s;
    condSaude.prepare();

    Gravacao g(e);
    SoAvanco avanco(q);
    MontaSelectPessoas(q, e, false);
    q.open();
    CamposHost c(q, nomesCampos());
    for (; !q.eof(); q.next()) {
        const QString cartaoSus = c[CartaoSus];
        if (!e.passaFiltroCartaoSus(cartaoSus))
            continue;
        const QString codigo = c[Codigo];
        e.painel.adicionaLog(u"insere pessoa "_s + codigo + u" - "_s + c[Nome]);
        e.painel.setProgressoRegistros(q.recNo());
        e.painel.processaEventos();

        inserePessoa(g, c);
        insereSocioDem(g, c, codigo);
        if (temCondicoesSaude(condSaude, codigo))
            insereCondSaude(g, c, codigo);
        g.sitRua.insere({codigo});
        g.domicilios.exporta(codigo);
    }
    return true;
}
