#include "import/ImportaPessoas.h"

#include "base/Erro.h"
#include "context/DM.h"
#include "context/Painel.h"
#include "import/BaseEnviada.h"
#include "import/CamposTablet.h"
#include "import/GravaGps.h"
#include "import/GravacaoHost.h"
#include "import/Importacao.h"
#include "import/Localiza.h"
#include "import/Mescla.h"
#include "import/PercursoRegistros.h"
#include "mobile/CondicoesSaude.h"
#include "mobile/RegrasExportacao.h"
#include "sql/LogAuditoria.h"

#include <optional>

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The flags the person's deficiency is made of.
const QStringList FlagsDeficiencia = {
    u"DeficienciaAuditiva"_s, u"DeficienciaVisual"_s, u"DeficienciaIntelectual"_s,
    u"DeficienciaFisica"_s,   u"DeficienciaOutra"_s,
};

// Host race code of the tablet's text; empty (not written) for any other text.
QString raca(const QString &corRaca)
{
    // The match is exact, case and accents included: "Parda" gives "03", "parda" gives an empty
    // code, and gravaPessoa then leaves Raca out of the statement.
    static const QHash<QString, QString> codigos = {
        {u"Branca"_s, u"01"_s},  {u"Preta"_s, u"02"_s},    {u"Parda"_s, u"03"_s},
        {u"Amarela"_s, u"04"_s}, {u"Indígena"_s, u"05"_s}, {u"Sem Informação"_s, u"99"_s},
    };
    return codigos.value(corRaca);
}

// The national code of the person's deficiency: the last flag that reads "Sim" wins.
QString codigoEsusDeficiencia(const MobileQuery &r)
{
    static const QList<std::pair<QString, QString>> flags = {
        {u"DeficienciaAuditiva"_s, u"12"_s},    {u"DeficienciaVisual"_s, u"13"_s},
        {u"DeficienciaIntelectual"_s, u"14"_s}, {u"DeficienciaFisica"_s, u"15"_s},
        {u"DeficienciaOutra"_s, u"16"_s},
    };
    QString codigo;
    // The loop runs to the end without stopping at a hit, so the order of the list is the
    // priority. With DeficienciaAuditiva and DeficienciaFisica both at "Sim", `codigo` becomes
    // "12", then "15", and "15" is returned.
    for (const auto &[coluna, esus] : flags) {
        if (Campo(r, coluna) == u"Sim")
            codigo = esus;
    }
    return codigo;
}

// The `codigo` of the first row of a one-parameter host look-up, or empty.
QString codigoHost(Importacao &imp, const QString &sql, const QString &parametro,
                   const QString &valor)
{
    // The callers take an empty result as "not found" and then skip the column. The SQL they pass
    // has no ordering, so among several matching rows the one used is whichever the host returns
    // first.
    HostQuery &q = imp.consulta({sql});
    q.paramByName(parametro).setAsString(valor);
    q.open();
    q.first();
    const QString codigo = q.fieldByName(u"codigo"_s);
    q.close();
    return codigo;
}

// What the person's row takes from other host tables.
struct Referencias
{
    // Each of these is a host code, or empty when the tablet gave nothing to look up or the host
    // has no match. gravaPessoa writes only those that are filled, so a failed look-up never
    // blanks a host column.
    QString titular;
    QString grauInstrucao;
    QString deficiencia;
};

Referencias buscaReferencias(Importacao &imp, const MobileQuery &r)
{
    Referencias ref;
    const QString responsavel = Campo(r, u"CartaoSusResponsavel"_s);
    // Without this test an empty card would be searched for as a value, and could tie the person
    // to someone whose host card is an empty text.
    if (!responsavel.isEmpty())
        ref.titular = codigoHost(imp, u"select codigo from pessoas where cartaosus = :pcartaosus"_s,
                                 u"pcartaosus"_s, responsavel);
    ref.grauInstrucao =
        codigoHost(imp, u"select codigo from GrausInstrucao where descricao = :pdescricao"_s,
                   u"pdescricao"_s, Campo(r, u"CursoEscolar"_s));
    const QString esus = codigoEsusDeficiencia(r);
    if (!esus.isEmpty())
        ref.deficiencia =
            codigoHost(imp, u"select codigo from deficiencias where codigoesus = :pcodigo"_s,
                       u"pcodigo"_s, esus);
    return ref;
}

// Writes the person into host `pessoas`: an insert under the current code, or an update of
// the matched person, whose `datadesativado` decides whether the death block is written, of
// the columns `m` lets through.
void gravaPessoa(Importacao &imp, const MobileQuery &r, const QString &dataDesativado, Mescla &m)
{
    GravacaoRegistro g(imp, imp.operacao, u"insert into pessoas("_s, u"pessoas"_s, u"pessoas"_s,
                       &m);
    const bool insere = g.insere();
    const Referencias ref = buscaReferencias(imp, r);

    const QString dataLanc = Campo(r, u"DataLanc"_s);
    const QString nascimento = Campo(r, u"DtNascimentoT"_s);
    // Files from before the death date was recorded have no such column.
    const bool temObito = TemCampo(r, u"DtObito"_s);
    const QString obito = temObito ? r.fieldByName(u"DtObito"_s) : QString();
    const bool morte = !obito.isEmpty() && obito != SemObitoTablet;
    const QString cep = Campo(r, u"CepNascimento"_s);
    const QString uf = QString(Campo(r, u"UfNascimento"_s).trimmed()).remove(u'/').left(2);

    auto data = [&](const QString &nome, const QString &valor, const QString &coluna,
                    const QStringList &origem = {}) {
        g.campo(nome, DataDoTablet(valor, coluna), TipoCampo::Data, origem);
    };

    if (insere)
        g.campo(u"codigo"_s, imp.codigoAtual, TipoCampo::Inteiro);
    g.campo(u"cartaosus"_s, Campo(r, u"cartaosus"_s).left(20), TipoCampo::Texto, {u"cartaosus"_s});
    g.campo(u"nome"_s, Campo(r, u"nome"_s).left(40), TipoCampo::Texto, {u"nome"_s});
    g.campo(u"tipocadastro"_s, u"Pessoa"_s, TipoCampo::Texto);
    g.campo(u"fone"_s, Campo(r, u"fone"_s), TipoCampo::Texto, {u"fone"_s});
    g.campo(u"cpf"_s, Campo(r, u"cpf"_s), TipoCampo::Texto, {u"cpf"_s});
    g.campo(u"identidade"_s, Campo(r, u"identidade"_s), TipoCampo::Texto, {u"identidade"_s});
    // In the agent's own form when it is his ("05"), so the person stays in his territory.
    for (const QString &coluna : {u"Area"_s, u"MicroArea"_s}) {
        const QString valor = InteiroDoTablet(Campo(r, coluna), coluna);
        const QString doHost = imp.territorio(coluna, valor);
        g.campo(coluna, doHost, doHost == valor ? TipoCampo::Inteiro : TipoCampo::Texto, {coluna});
    }
    if (insere && !dataLanc.isEmpty())
        data(u"DtAtualizacao"_s, dataLanc, u"DataLanc"_s);
    // The export's stand-in for no birth date is never one.
    if (!nascimento.isEmpty() && nascimento != DataMobile(QString()))
        data(u"DtNascimento"_s, nascimento, u"DtNascimentoT"_s, {u"DtNascimentoT"_s});
    // A person already deactivated in the host keeps its deactivation.
    if (temObito && (insere || dataDesativado.isEmpty()) && m.mudou({u"DtObito"_s})) {
        if (morte) {
            data(u"DtObito"_s, obito, u"DtObito"_s);
            data(u"DataDesativado"_s, obito, u"DtObito"_s);
            g.campo(u"MotivoDesativado"_s, u"Óbito"_s, TipoCampo::Texto);
        } else if (!insere) {
            g.campo(u"DtObito"_s, QString(), TipoCampo::Data);
        }
    }
    g.campo(u"Sexo"_s, Campo(r, u"Sexo"_s).toUpper(), TipoCampo::Texto, {u"Sexo"_s});
    if (!ref.titular.isEmpty())
        g.campo(u"CodTitular"_s, ref.titular, TipoCampo::Inteiro, {u"CartaoSusResponsavel"_s});
    const QString codigoRaca = raca(Campo(r, u"CorRaca"_s));
    if (!codigoRaca.isEmpty())
        g.campo(u"Raca"_s, codigoRaca, TipoCampo::Texto, {u"CorRaca"_s});
    g.campo(u"Nis"_s, Campo(r, u"nis"_s), TipoCampo::Texto, {u"Nis"_s});
    g.campo(u"NomeMae"_s, Campo(r, u"mae"_s), TipoCampo::Texto, {u"Mae"_s});
    g.campo(u"NomePai"_s, Campo(r, u"pai"_s), TipoCampo::Texto, {u"Pai"_s});
    if (Campo(r, u"nacionalidade"_s) == u"Brasileira")
        g.campo(u"Nacionalidade"_s, u"010"_s, TipoCampo::Texto, {u"Nacionalidade"_s});
    g.campo(u"naturalidade"_s, Campo(r, u"MunicipioNascimento"_s), TipoCampo::Texto,
            {u"MunicipioNascimento"_s});
    if (insere || !cep.isEmpty())
        g.campo(u"CepMunicNasc"_s, cep, TipoCampo::Texto, {u"CepNascimento"_s});
    g.campo(u"UfNaturalidade"_s, uf, TipoCampo::Texto, {u"UfNascimento"_s});
    g.campo(u"Email"_s, Campo(r, u"email"_s), TipoCampo::Texto, {u"Email"_s});
    g.campo(u"profissionalresponsavel"_s, imp.codProfissional, TipoCampo::Texto);
    if (!dataLanc.isEmpty())
        data(insere ? u"DtCadastro"_s : u"DtAtualizacao"_s, dataLanc, u"DataLanc"_s);
    g.campo(u"gpsinsert"_s, Campo(r, u"gpsinsert"_s), TipoCampo::Texto);
    g.campo(u"gpsupdate"_s, Campo(r, u"gpsupdate"_s), TipoCampo::Texto);
    g.campo(u"Parentesco"_s, Campo(r, u"parentescoTitular"_s), TipoCampo::Texto,
            {u"ParentescoTitular"_s});
    g.campo(u"Profissao"_s, Campo(r, u"Ocupacao"_s), TipoCampo::Texto, {u"Ocupacao"_s});
    g.campo(u"FrequentaEscola"_s, Campo(r, u"frequentaescola"_s) == u"Sim" ? u"S"_s : u"N"_s,
            TipoCampo::Texto, {u"FrequentaEscola"_s});
    if (!ref.grauInstrucao.isEmpty())
        g.campo(u"grauinstrucao"_s, ref.grauInstrucao, TipoCampo::Inteiro, {u"CursoEscolar"_s});
    if (!ref.deficiencia.isEmpty())
        g.campo(u"CodDeficiencia"_s, ref.deficiencia, TipoCampo::Inteiro, FlagsDeficiencia);

    g.executa();
}

// Writes the tablet's health conditions, when it has them, over the host's: all of them for a
// person new to the host, otherwise those the base (what was agreed on them since the file sent,
// else that file's) and `host` let through (Mescla).
void gravaCondicoesSaude(Importacao &imp, const QString &codigoMobile, const QString &usuario,
                         const std::optional<RegistroHost> &host, bool temBase)
{
    MobileQuery &leitor = imp.dm.FDQCondSaude;
    leitor.paramByName(u"pcodigo"_s).setAsString(codigoMobile);
    leitor.open();
    leitor.fetchAll();
    if (leitor.recordCount() >= 1) {
        Mescla m;
        if (host) {
            // A person sent without conditions had none: the tablet started from empty answers.
            std::optional<LinhaMobile> base;
            if (const auto acordo = imp.acordo(EstadoSincronia::CondicoesSaude, codigoMobile))
                base = acordo->valores;
            else if (temBase && imp.base)
                base = imp.base->condicoesSaude(codigoMobile).value_or(LinhaMobile());
            m = Mescla(leitor, base, host->condicoes, host->bruto, u"pessoasCondSaude"_s,
                       imp.codigoAtual);
        }
        Insercao i(imp, imp.dm.IBQCondSaude, u"update or insert into pessoasCondSaude("_s);
        i.campo(u"codigo"_s, imp.codigoAtual, TipoCampo::Inteiro);
        int escritas = 0;
        for (const QString &coluna : ColunasCondicoesSaude) {
            const QString valor = Campo(leitor, coluna);
            if (m.escreve(coluna, {coluna}, valor)) {
                i.campo(coluna, valor, TipoCampo::Texto);
                ++escritas;
            }
        }
        if (escritas > 0)
            i.executa();
        m.relata(imp, usuario, u"Pessoas"_s);
        imp.acorda(EstadoSincronia::CondicoesSaude, codigoMobile, imp.codigoAtual,
                   LinhaDoTablet(leitor));
    }
    leitor.close();
}

// The host person the tablet's row is: for a person an earlier run wrote (an agreement since the
// file sent), that host person, with what was agreed as the base; for a person of the file sent,
// the host person of its code (a look-up could miss him: the file holds stand-ins); for any
// other, the person of the same card, or name and birth date; nothing for a person new to the
// host.
std::optional<RegistroHost> achaPessoa(Importacao &imp, const MobileQuery &r,
                                       std::optional<LinhaMobile> &base,
                                       std::optional<EstadoSincronia::Acordo> &acordo)
{
    const QString codigoTablet = Campo(r, u"codigo"_s);
    acordo = imp.acordo(EstadoSincronia::Pessoas, codigoTablet);
    if (acordo) {
        if (std::optional<RegistroHost> host = PessoaNoHost(imp, acordo->codigo)) {
            imp.codigoAtual = acordo->codigo;
            base = acordo->valores;
            return host;
        }
        // Gone from the host since: written as any other.
        acordo.reset();
    }
    if (imp.base)
        base = imp.base->pessoa(codigoTablet);
    if (base) {
        if (std::optional<RegistroHost> host = PessoaNoHost(imp, codigoTablet)) {
            imp.codigoAtual = codigoTablet;
            return host;
        }
        // Gone from the host since it was sent: written as any other.
        base.reset();
    }
    HostQuery &achada = LocalizaPessoa(imp, u"select codigo from pessoas "_s, r);
    const QString codigo = achada.fieldByName(u"codigo"_s);
    achada.close();
    if (codigo.isEmpty())
        return std::nullopt;
    imp.codigoAtual = codigo;
    return PessoaNoHost(imp, codigo);
}

// False when the tablet's row is what an earlier run already wrote: the person is left as the
// host has her now.
bool importaPessoa(Importacao &imp, const MobileQuery &r)
{
    const QString nome = Campo(r, u"nome"_s);
    const QString usuario = Campo(r, u"usuario"_s);
    const QString codigoTablet = Campo(r, u"codigo"_s);

    imp.codigoAtual.clear();
    std::optional<LinhaMobile> base;
    std::optional<EstadoSincronia::Acordo> acordo;
    const std::optional<RegistroHost> host = achaPessoa(imp, r, base, acordo);
    imp.registraGravado(u"pessoa"_s, codigoTablet);
    if (acordo && LinhaDoTablet(r) == acordo->valores) {
        imp.operacao = Operacao::Atualizacao;
        gravaCondicoesSaude(imp, codigoTablet, usuario, host, true);
        return false;
    }
    const QString dataDesativado = host ? host->bruto.value(u"datadesativado"_s) : QString();
    if (host) {
        imp.operacao = Operacao::Atualizacao;
        imp.painel.adicionaLog(u"atualiza pessoa "_s + nome);
    } else {
        imp.codigoAtual = imp.codigosPessoa.proximo(imp);
        imp.operacao = Operacao::Insercao;
        imp.painel.adicionaLog(u"insere pessoa "_s + nome);
    }

    LocalizaProfissional(imp, usuario, true);

    Mescla m;
    if (host)
        m = Mescla(r, base, host->mobile, host->bruto, u"pessoas"_s, imp.codigoAtual);
    gravaPessoa(imp, r, dataDesativado, m);
    if (imp.operacao == Operacao::Insercao)
        imp.codigosPessoa.usado(imp, imp.codigoAtual);
    GravaLog(imp, usuario, u"Pessoas"_s, imp.operacao, imp.codigoAtual + u'-' + nome.left(20));
    m.relata(imp, usuario, u"Pessoas"_s);
    imp.acorda(EstadoSincronia::Pessoas, codigoTablet, imp.codigoAtual, LinhaDoTablet(r));

    MarcaTransmissao(imp, u"pessoasTransmissao"_s);
    gravaCondicoesSaude(imp, Campo(r, u"codigo"_s), usuario, host, base.has_value());

    GravaPosicoes(imp, u"Cad. Pessoa"_s, Campo(r, u"gpsinsert"_s), Campo(r, u"gpsupdate"_s),
                  imp.codProfissional, imp.codProfissional, imp.codigoAtual,
                  Campo(r, u"DataLanc"_s));
    return true;
}

} // namespace

void ImportaPessoas(Importacao &imp)
{
    int total = 0;
    MobileQuery &lista =
        AbreListaMobile(imp,
                        {u"select p.*, psd.* "_s, u"from pessoas p "_s,
                         u"left outer join PessoasSocioDem psd on psd.codigo = p.codigo "_s,
                         u"where p.DataLanc <> :pdatalanc"_s},
                        u"pdatalanc"_s, u"as pessoas"_s, total);
    for (int posicao = 1; posicao <= total; ++posicao, lista.next()) {
        MostraPosicao(imp, posicao);
        const QString nome = ValorSeHouver(lista, u"nome"_s);
        const QString codigo = ValorSeHouver(lista, u"codigo"_s);
        try {
            bool escrita = true;
            if (const std::optional<QString> motivo =
                    GravaSeparando(imp, [&] { escrita = importaPessoa(imp, lista); })) {
                imp.separa(Importacao::Tabela::Pessoa, codigo, nome, *motivo);
                imp.pessoasSeparadas.insert(codigo, *motivo);
                continue;
            }
            imp.pessoasGravadas.insert(codigo, imp.codigoAtual);
            if (!escrita) {
                ++imp.contagens.jaRecebidos;
            } else if (imp.operacao == Operacao::Insercao) {
                ++imp.contagens.pessoasInseridas;
            } else {
                ++imp.contagens.pessoasAtualizadas;
            }
        } catch (const Erro &e) {
            throw Erro(ErroNoRegistro(u"na pessoa \"%1\" (código %2 no tablet)"_s.arg(nome, codigo),
                                      e.mensagem()));
        }
    }
    lista.close();
}
