#include "import/ImportaPessoas.h"

#include "base/Erro.h"
#include "context/DM.h"
#include "context/Painel.h"
#include "import/GravaGps.h"
#include "import/Importacao.h"
#include "import/Localiza.h"
#include "mobile/CondicoesSaude.h"
#include "sql/LogAuditoria.h"

#include <optional>

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The tablet's way of saying "no death date".
const QString SemObito = u"2018/01/19"_s;

// Host race code of the tablet's text; empty (not written) for any other text.
QString raca(const QString &corRaca)
{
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
    QString titular;
    QString grauInstrucao;
    QString deficiencia;
};

Referencias buscaReferencias(Importacao &imp, const MobileQuery &r)
{
    Referencias ref;
    const QString responsavel = Campo(r, u"CartaoSusResponsavel"_s);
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
// the matched person, whose `datadesativado` decides whether the death block is written.
void gravaPessoa(Importacao &imp, const MobileQuery &r, const QString &dataDesativado)
{
    const bool insere = imp.operacao == u"i";
    const Referencias ref = buscaReferencias(imp, r);

    const QString dataLanc = Campo(r, u"DataLanc"_s);
    const QString nascimento = Campo(r, u"DtNascimentoT"_s);
    // Files from before the death date was recorded have no such column.
    const bool temObito = TemCampo(r, u"DtObito"_s);
    const QString obito = temObito ? r.fieldByName(u"DtObito"_s) : QString();
    const bool morte = !obito.isEmpty() && obito != SemObito;
    const QString cep = Campo(r, u"CepNascimento"_s);
    const QString uf = QString(Campo(r, u"UfNascimento"_s).trimmed()).remove(u'/').left(2);

    std::optional<Insercao> ins;
    std::optional<Atualizacao> upd;
    if (insere)
        ins.emplace(imp, imp.dm.IBQuery1, u"insert into pessoas("_s);
    else
        upd.emplace(imp, imp.dm.IBQuery1, u"pessoas"_s);
    auto campo = [&](const QString &nome, const QString &valor, TipoCampo tipo) {
        if (insere)
            ins->campo(nome, valor, tipo);
        else
            upd->campo(nome, valor, tipo);
    };
    auto data = [&](const QString &nome, const QString &valor, const QString &coluna) {
        campo(nome, DataDoTablet(valor, coluna), TipoCampo::Data);
    };

    if (insere)
        campo(u"codigo"_s, imp.codigoAtual, TipoCampo::Inteiro);
    campo(u"cartaosus"_s, Campo(r, u"cartaosus"_s).left(20), TipoCampo::Texto);
    campo(u"nome"_s, Campo(r, u"nome"_s).left(40), TipoCampo::Texto);
    campo(u"tipocadastro"_s, u"Pessoa"_s, TipoCampo::Texto);
    campo(u"fone"_s, Campo(r, u"fone"_s), TipoCampo::Texto);
    campo(u"cpf"_s, Campo(r, u"cpf"_s), TipoCampo::Texto);
    campo(u"identidade"_s, Campo(r, u"identidade"_s), TipoCampo::Texto);
    campo(u"Area"_s, InteiroDoTablet(Campo(r, u"Area"_s), u"Area"_s), TipoCampo::Inteiro);
    campo(u"MicroArea"_s, InteiroDoTablet(Campo(r, u"MicroArea"_s), u"MicroArea"_s),
          TipoCampo::Inteiro);
    if (insere && !dataLanc.isEmpty())
        data(u"DtAtualizacao"_s, dataLanc, u"DataLanc"_s);
    if (!nascimento.isEmpty())
        data(u"DtNascimento"_s, nascimento, u"DtNascimentoT"_s);
    // A person already deactivated in the host keeps its deactivation.
    if (temObito && (insere || dataDesativado.isEmpty())) {
        if (morte) {
            data(u"DtObito"_s, obito, u"DtObito"_s);
            data(u"DataDesativado"_s, obito, u"DtObito"_s);
            campo(u"MotivoDesativado"_s, u"Óbito"_s, TipoCampo::Texto);
        } else if (!insere) {
            campo(u"DtObito"_s, QString(), TipoCampo::Data);
        }
    }
    campo(u"Sexo"_s, Campo(r, u"Sexo"_s).toUpper(), TipoCampo::Texto);
    if (!ref.titular.isEmpty())
        campo(u"CodTitular"_s, ref.titular, TipoCampo::Inteiro);
    const QString codigoRaca = raca(Campo(r, u"CorRaca"_s));
    if (!codigoRaca.isEmpty())
        campo(u"Raca"_s, codigoRaca, TipoCampo::Texto);
    campo(u"Nis"_s, Campo(r, u"nis"_s), TipoCampo::Texto);
    campo(u"NomeMae"_s, Campo(r, u"mae"_s), TipoCampo::Texto);
    campo(u"NomePai"_s, Campo(r, u"pai"_s), TipoCampo::Texto);
    if (Campo(r, u"nacionalidade"_s) == u"Brasileira")
        campo(u"Nacionalidade"_s, u"010"_s, TipoCampo::Texto);
    campo(u"naturalidade"_s, Campo(r, u"MunicipioNascimento"_s), TipoCampo::Texto);
    if (insere || !cep.isEmpty())
        campo(u"CepMunicNasc"_s, cep, TipoCampo::Texto);
    campo(u"UfNaturalidade"_s, uf, TipoCampo::Texto);
    campo(u"Email"_s, Campo(r, u"email"_s), TipoCampo::Texto);
    campo(u"profissionalresponsavel"_s, imp.codProfissional, TipoCampo::Texto);
    if (!dataLanc.isEmpty())
        data(insere ? u"DtCadastro"_s : u"DtAtualizacao"_s, dataLanc, u"DataLanc"_s);
    campo(u"gpsinsert"_s, Campo(r, u"gpsinsert"_s), TipoCampo::Texto);
    campo(u"gpsupdate"_s, Campo(r, u"gpsupdate"_s), TipoCampo::Texto);
    campo(u"Parentesco"_s, Campo(r, u"parentescoTitular"_s), TipoCampo::Texto);
    campo(u"Profissao"_s, Campo(r, u"Ocupacao"_s), TipoCampo::Texto);
    campo(u"FrequentaEscola"_s, Campo(r, u"frequentaescola"_s) == u"Sim" ? u"S"_s : u"N"_s,
          TipoCampo::Texto);
    if (!ref.grauInstrucao.isEmpty())
        campo(u"grauinstrucao"_s, ref.grauInstrucao, TipoCampo::Inteiro);
    if (!ref.deficiencia.isEmpty())
        campo(u"CodDeficiencia"_s, ref.deficiencia, TipoCampo::Inteiro);

    if (insere)
        ins->executa();
    else
        upd->executaPorCodigo(imp.codigoAtual);
}

// Replaces the host health conditions with the tablet's, when the tablet has them.
void gravaCondicoesSaude(Importacao &imp, const QString &codigoMobile)
{
    MobileQuery &leitor = imp.dm.FDQCondSaude;
    leitor.paramByName(u"pcodigo"_s).setAsString(codigoMobile);
    leitor.open();
    leitor.fetchAll();
    if (leitor.recordCount() >= 1) {
        Insercao i(imp, imp.dm.IBQCondSaude, u"update or insert into pessoasCondSaude("_s);
        i.campo(u"codigo"_s, imp.codigoAtual, TipoCampo::Inteiro);
        for (const QString &coluna : ColunasCondicoesSaude)
            i.campo(coluna, Campo(leitor, coluna), TipoCampo::Texto);
        i.executa();
    }
    leitor.close();
}

void importaPessoa(Importacao &imp, const MobileQuery &r)
{
    const QString nome = Campo(r, u"nome"_s);
    const QString usuario = Campo(r, u"usuario"_s);

    HostQuery &achada =
        LocalizaPessoa(imp, u"select codigo, datadesativado, motivodesativado from pessoas "_s, r);
    imp.codigoAtual.clear();
    const QString dataDesativado = achada.fieldByName(u"datadesativado"_s);
    imp.operacao = u"i"_s;
    const QString codigo = achada.fieldByName(u"codigo"_s);
    if (!codigo.isEmpty()) {
        imp.codigoAtual = codigo;
        imp.operacao = u"u"_s;
        imp.painel.adicionaLog(u"atualiza pessoa "_s + nome);
    }
    achada.close();

    if (imp.codigoAtual.isEmpty()) {
        imp.codigoAtual = imp.codigosPessoa.proximo(imp);
        imp.operacao = u"i"_s;
        imp.painel.adicionaLog(u"insere pessoa "_s + nome);
    }

    LocalizaProfissional(imp, usuario, true);

    gravaPessoa(imp, r, dataDesativado);
    if (imp.operacao == u"i")
        imp.codigosPessoa.usado(imp.codigoAtual);
    GravaLog(imp, usuario, u"Pessoas"_s, imp.operacao.toUpper(),
             imp.codigoAtual + u'-' + nome.left(20));

    MarcaTransmissao(imp, u"pessoasTransmissao"_s);
    gravaCondicoesSaude(imp, Campo(r, u"codigo"_s));

    GravaPosicoes(imp, u"Cad. Pessoa"_s, Campo(r, u"gpsinsert"_s), Campo(r, u"gpsupdate"_s),
                  imp.codProfissional, imp.codProfissional, imp.codigoAtual,
                  Campo(r, u"DataLanc"_s));
}

} // namespace

void ImportaPessoas(Importacao &imp)
{
    const int total =
        AbreListaMobile(imp,
                        {u"select p.*, psd.* "_s, u"from pessoas p "_s,
                         u"left outer join PessoasSocioDem psd on psd.codigo = p.codigo "_s,
                         u"where p.DataLanc <> :pdatalanc"_s},
                        u"pdatalanc"_s, u"as pessoas"_s);
    MobileQuery &lista = imp.dm.FDQuery1;
    for (int posicao = 1; posicao <= total; ++posicao, lista.next()) {
        MostraPosicao(imp, posicao);
        const QString nome = ValorSeHouver(lista, u"nome"_s);
        const QString codigo = ValorSeHouver(lista, u"codigo"_s);
        try {
            if (const std::optional<QString> motivo =
                    GravaSeparando(imp, [&] { importaPessoa(imp, lista); })) {
                imp.separa(u"pessoa de código %1 no tablet, %2"_s.arg(codigo, nome), *motivo);
                imp.pessoasSeparadas.insert(codigo, *motivo);
            }
        } catch (const Erro &e) {
            throw Erro(ErroNoRegistro(u"na pessoa \"%1\" (código %2 no tablet)"_s.arg(nome, codigo),
                                      e.mensagem()));
        }
    }
}
