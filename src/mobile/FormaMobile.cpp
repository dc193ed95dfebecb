/*
 * Turns host person and household rows into the value lists and column lists of the mobile tables.
 * A caller runs the statement built from the select pieces, then PessoaHost or DomicilioHost reads
 * the current row by fixed position and returns values that pair by index with the matching column
 * list. Nothing checks that pairing by name, so a select, its field names, the value list and the
 * column list have to change together. AcrescentaLinha finally joins values and columns into one
 * row keyed by lower-case name.
 */
#include "mobile/FormaMobile.h"

#include "base/SimNao.h"
#include "base/Texto.h"
#include "mobile/ColunasDomicilio.h"
#include "mobile/CondicoesSaude.h"
#include "mobile/RegrasExportacao.h"
#include "sql/ValorCampo.h"

using namespace Qt::StringLiterals;

namespace {

// The columns PessoaHost reads from each row, in the order of nomesPessoa().
enum CampoPessoa
{
    // Has to stay at position 0, because PessoaHost::codigo() reads m_c[0] without going through
    // this enum.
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
    // Has to stay last: condition i is read at PrimeiraCondicao + i, so the first one sits at 35,
    // right after the 35 names that nomesPessoa() spells out.
    PrimeiraCondicao
};

// A name inserted here needs an enum entry at the same place, or every later field of PessoaHost
// reads its neighbour's column.
QStringList nomesPessoa()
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

// Host household columns, each copied unchanged into the mobile column beside it, in table
// order; the street type, computed from the address, goes between Bairro and NomeLogradouro,
// and the household's description between the address and the positions.
const QList<ColunaDomicilio> AntesDoLogradouro = {
    {u"codigo"_s, u"codigo"_s},       {u"area"_s, u"Area"_s},
    {u"microarea"_s, u"MicroArea"_s}, {u"cepresidencia"_s, u"Cep"_s},
    {u"nomebairro"_s, u"Bairro"_s},
};

// Begins with the address on purpose: EnderecoDomicilio, the size of AntesDoLogradouro (5), serves
// both as the address's position and as the offset of this whole list in DomicilioHost::valores().
const QList<ColunaDomicilio> DepoisDoLogradouro =
    QList<ColunaDomicilio>{
        {u"endereco"_s, u"NomeLogradouro"_s},
        {u"endnum"_s, u"Numero"_s},
        {u"stSemNumero"_s, u"StSemNumero"_s},
        {u"complementoendereco"_s, u"ComplementoEndereco"_s},
        {u"pontoreferencia"_s, u"PontoReferencia"_s},
    } +
    ColunasDomicilio +
    QList<ColunaDomicilio>{
        {u"gpsinsert"_s, u"gpsinsert"_s},
        {u"gpsupdate"_s, u"gpsupdate"_s},
    };

// The street type is left out because the host has no such column; positions 0 to 4 come from the
// first list and 5 onwards from the second.
QStringList nomesDomicilio()
{
    QStringList nomes;
    for (const ColunaDomicilio &c : AntesDoLogradouro)
        nomes.append(c.host);
    for (const ColunaDomicilio &c : DepoisDoLogradouro)
        nomes.append(c.host);
    return nomes;
}

// Position of the address in nomesDomicilio().
const int EnderecoDomicilio = static_cast<int>(AntesDoLogradouro.size());

} // namespace

// Selects more than PessoaHost reads, such as dtobito, nomebairro and chefedomicilio, which are
// there for whoever runs the statement. The aliases p, pg, pcs, p2, g, d and b are defined in
// OrigemPessoasHost(), so the two lists only work together.
QStringList SelectPessoasHost()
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
    // Each condition line ends in a comma because more columns always follow; the last line of the
    // whole list has none, so the from line can come straight after it.
    for (const QString &c : ColunasCondicoesSaude)
        linhas.append(u"pcs."_s + c.toLower() + u',');
    linhas << u"p2.cartaosus as cartaosustitular, paises.nome as nomepais,"_s
           << u"g.descricao as nomegrauinstrucao, d.codigoesus as deficienciaesus,"_s
           << u"b.nome as nomebairro,"_s
           // Whether the person has a health conditions row and heads a household, so that the
           // export needs no statement per person to ask.
           << u"pcs.codigo as codigocondsaude,"_s
           << u"case when exists (select 1 from familias f where f.codigo = p.codigo)"_s
           << u"then 1 else 0 end as chefedomicilio"_s;
    return linhas;
}

// Outer joins keep a person who lacks a row in a joined table; the fields from that table are then
// null instead of the person dropping out of the result.
QStringList OrigemPessoasHost()
{
    return {
        u"from pessoas p "_s,
        u"left outer join pessoasgeral pg on pg.codigo = p.codigo"_s,
        u"left outer join pessoascondsaude pcs on pcs.codigo = p.codigo"_s,
        u"left outer join pessoas p2 on p2.codigo = p.codtitular"_s,
        u"left outer join paises on paises.codigo = p.nacionalidade"_s,
        u"left outer join grausinstrucao g on g.codigo = p.grauinstrucao"_s,
        u"left outer join deficiencias d on d.codigo = p.coddeficiencia"_s,
        u"left outer join bairros b on b.codigo = p.codbairro"_s,
    };
}

PessoaHost::PessoaHost(const HostQuery &q) : m_c(q, nomesPessoa()) {}

QString PessoaHost::nome()
{
    return m_c[Nome];
}

QString PessoaHost::cartaoSus()
{
    return m_c[CartaoSus];
}

// Compared as text, so "10" without the leading zero does not count as Brazil. The same answer
// must be passed to ColunasPessoasMobile(), since it decides whether pessoa() has one value more.
bool PessoaHost::brasileira()
{
    return m_c[Nacionalidade] == u"010";
}

// Gives 31 values for a Brazilian and 30 for anyone else, matching ColunasPessoasMobile() with
// true and false.
QStringList PessoaHost::pessoa()
{
    const QString codigo = m_c[Codigo];
    const QString endereco = m_c[Endereco];
    const QString cartaoSus = m_c[CartaoSus];
    const QString titular = m_c[CartaoSusTitular];
    const QString nome = m_c[Nome];

    QStringList v{
        codigo,
        m_c[Area],
        m_c[MicroArea],
        m_c[Familia],
        m_c[CepResidencia],
        m_c[CodBairro],
        TipoLogradouro(endereco),
        endereco,
        m_c[EndNum],
        cartaoSus,
    };
    // The responsible person is settled by the holder's card, not by codtitular alone. With no
    // card found for the holder, the person's own card is used and the person counts as
    // responsible; otherwise it takes codigo equal to codtitular, so person 12 with holder 7 is
    // not responsible.
    v << nome << NormalizaTexto(nome) << m_c[Fone] << m_c[Cpf] << m_c[Identidade].left(14)
      << DataMobile(m_c[DtNascimento]) << SexoMobile(m_c[Sexo])
      << (titular.isEmpty() ? cartaoSus : titular)
      << (titular.isEmpty() ? TextoOpcao(true) : TextoOpcao(codigo == m_c[CodTitular]))
      << CorRacaMobile(m_c[Raca]) << m_c[Nis] << m_c[NomeMae] << m_c[NomePai];
    // Left out altogether rather than added empty, so for other nationalities the country name
    // moves up from index 24 to 23.
    if (brasileira())
        v << u"Brasileira"_s;
    v << m_c[NomePais] << m_c[Naturalidade] << m_c[CepMunicNasc] << m_c[UfNaturalidade]
      << m_c[Email] << m_c[GpsInsert] << m_c[GpsUpdate];
    return v;
}

// TemDeficiencia needs both a deficiency code and its e-SUS code, while the five flags after it
// look at the e-SUS code alone. With a code present and "13", TemDeficiencia and DeficienciaVisual
// are true and the other four false; a value outside 12 to 16 sets TemDeficiencia only.
QStringList PessoaHost::socioDem()
{
    const QString esus = m_c[DeficienciaEsus];
    return {
        m_c[Codigo],
        m_c[Parentesco],
        m_c[Profissao],
        TextoOpcao(m_c[FrequentaEscola] == u"S"),
        m_c[NomeGrauInstrucao],
        TextoOpcao(!m_c[CodDeficiencia].isEmpty() && !esus.isEmpty()),
        TextoOpcao(esus == u"12"),
        TextoOpcao(esus == u"13"),
        TextoOpcao(esus == u"14"),
        TextoOpcao(esus == u"15"),
        TextoOpcao(esus == u"16"),
    };
}

// ColunasCondicoesSaude drives the select, the field names, these values and
// ColunasCondSaudeMobile(), so a condition added to that list reaches all four in the same order.
QStringList PessoaHost::condSaude()
{
    QStringList v{m_c[Codigo]};
    for (int i = 0; i < ColunasCondicoesSaude.size(); ++i)
        v.append(m_c[PrimeiraCondicao + i]);
    return v;
}

QList<ColunaMobile> ColunasPessoasMobile(bool comNacionalidade)
{
    QList<ColunaMobile> colunas{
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
    // Sits between Pai and PaisNascimento, the same place where pessoa() adds "Brasileira"; moving
    // one without the other shifts all the columns after it.
    if (comNacionalidade)
        colunas.append({u"Nacionalidade"_s, TipoCampo::Texto});
    colunas << ColunaMobile{u"PaisNascimento"_s, TipoCampo::Texto}
            << ColunaMobile{u"MunicipioNascimento"_s, TipoCampo::Texto}
            << ColunaMobile{u"CepNascimento"_s, TipoCampo::Texto}
            << ColunaMobile{u"UfNascimento"_s, TipoCampo::Texto}
            << ColunaMobile{u"Email"_s, TipoCampo::Texto}
            << ColunaMobile{u"gpsinsert"_s, TipoCampo::Texto}
            << ColunaMobile{u"gpsupdate"_s, TipoCampo::Texto};
    return colunas;
}

// Follows socioDem() position by position: the five deficiency columns at the end take the tests
// for "12" to "16" in that order.
const QList<ColunaMobile> ColunasSocioDemMobile = {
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

QList<ColunaMobile> ColunasCondSaudeMobile()
{
    QList<ColunaMobile> colunas{{u"codigo"_s, TipoCampo::Inteiro}};
    for (const QString &c : ColunasCondicoesSaude)
        colunas.append({c, TipoCampo::Texto});
    return colunas;
}

// A household is stored under its responsible person's code, which is why familias and pessoas
// join on codigo and the address comes from the person. A code with no household gives no row.
QStringList SelectDomicilioHost()
{
    return {
        u"select f.*, p.area, p.microarea, p.cepresidencia, b.nome as nomebairro,"_s,
        u"p.endereco, p.endnum, p.stSemNumero, p.complementoendereco, p.pontoreferencia"_s,
        u"from familias f "_s,
        u"left outer join pessoas p on p.codigo = f.codigo"_s,
        u"left outer join bairros b on b.codigo = p.codbairro"_s,
        u"where f.codigo = :pCodigo"_s,
    };
}

DomicilioHost::DomicilioHost(const HostQuery &q) : m_c(q, nomesDomicilio()) {}

// Values 0 to 4 are copied across, the street type becomes value 5, and the second loop starts
// again at host position 5. The address is thus read twice, once for its type and once as
// NomeLogradouro, and from there each value sits one place after its host position.
QStringList DomicilioHost::valores()
{
    QStringList v;
    v.reserve(AntesDoLogradouro.size() + 1 + DepoisDoLogradouro.size());
    for (int i = 0; i < AntesDoLogradouro.size(); ++i)
        v.append(m_c[i]);
    v.append(TipoLogradouro(m_c[EnderecoDomicilio]));
    for (int i = 0; i < DepoisDoLogradouro.size(); ++i)
        v.append(m_c[EnderecoDomicilio + i]);
    return v;
}

QList<ColunaMobile> ColunasDomicilioMobile()
{
    QList<ColunaMobile> lista;
    // Only codigo is a whole number here. Area and MicroArea are text, unlike in
    // ColunasPessoasMobile(), so an area "01" keeps its zero in a household row and becomes "1" in
    // a person's row.
    for (const ColunaDomicilio &c : AntesDoLogradouro)
        lista.append({c.mobile, c.host == u"codigo" ? TipoCampo::Inteiro : TipoCampo::Texto});
    lista.append({u"TipoLogradouro"_s, TipoCampo::Texto});
    for (const ColunaDomicilio &c : DepoisDoLogradouro)
        lista.append({c.mobile, TipoCampo::Texto});
    return lista;
}

// Adds to what the row already holds, so several tables can be gathered in one row; a column name
// that comes again replaces the earlier value.
void AcrescentaLinha(LinhaMobile &linha, const QList<ColunaMobile> &colunas,
                     const QStringList &valores)
{
    // Stops at the end of the shorter list, so lists of different lengths raise no error and the
    // extra columns are simply missing from the row.
    for (qsizetype i = 0; i < colunas.size() && i < valores.size(); ++i) {
        const QString &v = valores.at(i);
        // An empty value skips the number conversion, so a missing number stays empty and does not
        // turn into a digit.
        const bool numero = colunas.at(i).tipo == TipoCampo::Inteiro && !v.isEmpty();
        linha.insert(colunas.at(i).nome.toLower(), numero ? InteiroDoInsert(v) : v);
    }
}
