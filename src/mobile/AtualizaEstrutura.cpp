#include "mobile/AtualizaEstrutura.h"

#include "base/Erro.h"
#include "context/DM.h"
#include "sql/Redefine.h"

#include <initializer_list>
#include <span>

using namespace Qt::StringLiterals;

namespace {

// A column a version of the mobile schema added: a select of it fails while it is missing,
// and it is then added with its type.
struct Sonda
{
    const char16_t *tabela;
    const char16_t *coluna;
    const char16_t *tipo = u"text";
};

// What each version of the mobile schema added; there never was a 126.
const Sonda sondas123[] = {
    {u"profissionais", u"servidor"},   {u"profissionais", u"porta"},
    {u"profissionais", u"chave"},      {u"faa", u"transmitido"},
    {u"pessoas", u"transmitido"},      {u"domicilios", u"transmitido"},
    {u"profissionais", u"Sus7"},       {u"profissionais", u"Sus8"},
    {u"profissionais", u"SusTodos"},   {u"profissionais", u"SusBranco"},
    {u"profissionais", u"SusBloqInc"}, {u"profissionais", u"SusBloqAlt"},
};

const Sonda sondas124[] = {
    {u"domicilios", u"stSemNumero"},
    {u"domicilios", u"ComplementoEndereco"},
    {u"domicilios", u"PontoReferencia"},
};

const Sonda sondas125[] = {
    {u"domicilios", u"AnimaisCriacao"},
};

const Sonda sondas127[] = {
    {u"pessoas", u"CepNascimento"},
    {u"pessoas", u"UfNascimento"},
};

const Sonda marcaVersao = {u"profissionais", u"VersaoBancoMovel", u"Integer"};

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

void executa(MobileQuery &q, std::initializer_list<const char16_t *> linhas)
{
    QStringList texto;
    for (const char16_t *linha : linhas)
        texto << QString::fromUtf16(linha);
    Redefine(q, texto);
    q.execSql();
}

// Whether the probe's column is there. Any failure counts as "missing": what to do about
// it is for the statement that adds the column to decide.
bool existe(MobileQuery &q, const Sonda &s)
{
    Redefine(q, {u"select p.%1 "_s.arg(QStringView(s.coluna)),
                 u"from %1 p "_s.arg(QStringView(s.tabela))});
    try {
        q.open();
        return true;
    } catch (const Erro &) {
        return false;
    }
}

void acrescenta(MobileQuery &q, const Sonda &s)
{
    Redefine(q, {u"alter table %1 add [%2] %3;"_s.arg(QStringView(s.tabela), QStringView(s.coluna),
                                                      QStringView(s.tipo))});
    q.execSql();
}

bool completa(MobileQuery &q, const Sonda &s)
{
    if (existe(q, s))
        return false;
    acrescenta(q, s);
    return true;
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
    Redefine(q, {QStringLiteral("update profissionais set VersaoBancoMovel = %1").arg(versao)});
    q.execSql();
}

} // namespace

QSet<QString> AtualizaEstruturaMobile(TDM &dm)
{
    QSet<QString> acrescentadas;
    MobileQuery &q = dm.FDQuery1;

    int versao = 0;
    if (existe(q, marcaVersao)) {
        // No row, a null marker, or anything but a whole number: version 0, so every step
        // runs, which only ever adds what is missing.
        versao = q.fieldByName(QStringLiteral("VersaoBancoMovel")).toInt();
    } else {
        acrescenta(q, marcaVersao);
    }

    for (const Passo &passo : passos) {
        if (versao >= passo.versao)
            continue;
        for (const Sonda &s : passo.sondas) {
            if (completa(q, s))
                acrescentadas.insert(
                    (QString::fromUtf16(s.tabela) + u'.' + QString::fromUtf16(s.coluna)).toLower());
        }
        marca(q, passo.versao);
    }

    if (versao < VersaoAtualBancoMobile) {
        criaTabela(q, {u"CREATE TABLE [Cep](", u"[CodCep] TEXT(8),", u"[CodLocalidade] INTEGER,",
                       u"[Descricao] TEXT(70));"});
        criaTabela(q, {u"CREATE TABLE [Localidade](", u"[Codigo] INTEGER,", u"[Nome] TEXT(100),",
                       u"[CodIbge] TEXT(7),", u"[Dne] INTEGER,", u"[Uf] TEXT(2));"});
        marca(q, VersaoAtualBancoMobile);
    }

    if (q.active())
        q.close();
    return acrescentadas;
}

void CompletaColunasProfissional(MobileQuery &q)
{
    for (const Sonda &s : sondas123) {
        if (QStringView(s.tabela) == u"profissionais")
            completa(q, s);
    }
    q.close();
}
