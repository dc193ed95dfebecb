#include "mobile/AtualizaEstrutura.h"

#include "base/Erro.h"
#include "context/DM.h"

#include <initializer_list>
#include <span>

namespace {

// A select of one column that fails when the column is missing, and what adds it.
struct Sonda
{
    const char16_t *coluna;
    const char16_t *tabela;
    const char16_t *inclui;
};

// What each version of the mobile schema added; there never was a 126.
const Sonda sondas123[] = {
    {u"select p.servidor ", u"from profissionais p ",
     u"alter table profissionais add [servidor] text;"},
    {u"select p.porta ", u"from profissionais p ", u"alter table profissionais add [porta] text;"},
    {u"select p.chave ", u"from profissionais p ", u"alter table profissionais add [chave] text;"},
    {u"select p.transmitido ", u"from faa p ", u"alter table faa add [transmitido] text;"},
    {u"select p.transmitido ", u"from pessoas p ", u"alter table pessoas add [transmitido] text;"},
    {u"select p.transmitido ", u"from domicilios p ",
     u"alter table domicilios add [transmitido] text;"},
    {u"select p.Sus7 ", u"from profissionais p ", u"alter table profissionais add [Sus7] text;"},
    {u"select p.Sus8 ", u"from profissionais p ", u"alter table profissionais add [Sus8] text;"},
    {u"select p.SusTodos ", u"from profissionais p ",
     u"alter table profissionais add [SusTodos] text;"},
    {u"select p.SusBranco ", u"from profissionais p ",
     u"alter table profissionais add [SusBranco] text;"},
    {u"select p.SusBloqInc ", u"from profissionais p ",
     u"alter table profissionais add [SusBloqInc] text;"},
    {u"select p.SusBloqAlt ", u"from profissionais p ",
     u"alter table profissionais add [SusBloqAlt] text;"},
};

const Sonda sondas124[] = {
    {u"select a.stSemNumero ", u"from domicilios a ",
     u"alter table domicilios add [stSemNumero] text;"},
    {u"select a.ComplementoEndereco ", u"from domicilios a ",
     u"alter table domicilios add [ComplementoEndereco] text;"},
    {u"select a.PontoReferencia ", u"from domicilios a ",
     u"alter table domicilios add [PontoReferencia] text;"},
};

const Sonda sondas125[] = {
    {u"select a.AnimaisCriacao ", u"from domicilios a ",
     u"alter table domicilios add [AnimaisCriacao] text;"},
};

const Sonda sondas127[] = {
    {u"select a.cepNascimento ", u"from pessoas a ",
     u"alter table pessoas add [CepNascimento] text;"},
    {u"select a.UfNascimento ", u"from pessoas a ",
     u"alter table pessoas add [UfNascimento] text;"},
};

struct Passo
{
    int versao;
    std::span<const Sonda> sondas;
};

const Passo passos[] = {
    {123, sondas123},
    {124, sondas124},
    {125, sondas125},
    {127, sondas127},
};

void texto(MobileQuery &q, std::initializer_list<const char16_t *> linhas)
{
    q.close();
    q.clearSql();
    for (const char16_t *linha : linhas)
        q.sql() << QString::fromUtf16(linha);
}

void executa(MobileQuery &q, std::initializer_list<const char16_t *> linhas)
{
    texto(q, linhas);
    q.execSql();
}

// Whether the probe's column is there. Any failure counts as "missing": what to do about
// it is for the statement that adds the column to decide.
bool sonda(MobileQuery &q, const char16_t *linha1, const char16_t *linha2)
{
    texto(q, {linha1, linha2});
    try {
        q.open();
        return true;
    } catch (const Erro &) {
        return false;
    }
}

// A table of version 128. A failure means the table is there already, perhaps with other
// columns, and it is left as it is.
void criaTabela(MobileQuery &q, std::initializer_list<const char16_t *> linhas)
{
    try {
        executa(q, linhas);
    } catch (const Erro &) {
    }
}

void marca(MobileQuery &q, int versao)
{
    q.close();
    q.clearSql();
    q.sql() << QStringLiteral("update profissionais set VersaoBancoMovel = %1").arg(versao);
    q.execSql();
}

} // namespace

void AtualizaEstruturaMobile(TDM &dm)
{
    MobileQuery &q = dm.FDQuery1;

    int versao = 0;
    if (sonda(q, u"select p.VersaoBancoMovel ", u"from profissionais p ")) {
        // No row, a null marker, or anything but a whole number: version 0, so every step
        // runs, which only ever adds what is missing.
        versao = q.fieldByName(QStringLiteral("VersaoBancoMovel")).toInt();
    } else {
        executa(q, {u"alter table profissionais add [VersaoBancoMovel] Integer;"});
    }

    for (const Passo &passo : passos) {
        if (versao >= passo.versao)
            continue;
        for (const Sonda &s : passo.sondas) {
            if (!sonda(q, s.coluna, s.tabela))
                executa(q, {s.inclui});
        }
        marca(q, passo.versao);
    }

    if (versao < VersaoAtualBancoMovel) {
        criaTabela(q, {u"CREATE TABLE [Cep](", u"[CodCep] TEXT(8),", u"[CodLocalidade] INTEGER,",
                       u"[Descricao] TEXT(70));"});
        criaTabela(q, {u"CREATE TABLE [Localidade](", u"[Codigo] INTEGER,", u"[Nome] TEXT(100),",
                       u"[CodIbge] TEXT(7),", u"[Dne] INTEGER,", u"[Uf] TEXT(2));"});
        marca(q, VersaoAtualBancoMovel);
    }

    if (q.active())
        q.close();
}
