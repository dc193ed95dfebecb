#include "import/ImportaDomicilios.h"

#include "base/Erro.h"
#include "base/Texto.h"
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
#include "mobile/ColunasDomicilio.h"
#include "sql/LogAuditoria.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

QString primeiroCodigo(HostQuery &q)
{
    q.open();
    q.first();
    const QString codigo = q.fieldByName(u"codigo"_s);
    q.close();
    return codigo;
}

// The host neighbourhood of the mobile `bairro`: a text of digits alone is a host code (the
// export writes codes) and names nothing when the host has no such code; any other text is
// a name typed on the tablet ("Jardim 1º de Maio" too), found without regard to case or
// else created. Taking any text with a digit for a code made such names end the run.
QString codigoBairro(Importacao &imp, const QString &bairro)
{
    if (EhNumero(bairro.trimmed()) && SoNumeros(bairro) >= 1) {
        HostQuery &porCodigo =
            imp.consulta({u"select codigo from bairros where codigo = :pcodigo"_s});
        porCodigo.paramByName(u"pcodigo"_s).setAsString(bairro);
        return primeiroCodigo(porCodigo);
    }
    if (bairro.isEmpty())
        return {};

    HostQuery &porNome = imp.consulta({u"select * from bairros where upper(nome) = :pnome"_s});
    porNome.paramByName(u"pnome"_s).setAsString(bairro.toUpper());
    const QString existente = primeiroCodigo(porNome);
    if (!existente.isEmpty())
        return existente;

    HostQuery &maior = imp.consulta({u"select coalesce(max(codigo),0) as codigo from Bairros"_s});
    const QString novo = QString::number(primeiroCodigo(maior).toLongLong() + 1);
    HostQuery &insere =
        imp.consulta({u"insert into bairros (codigo, nome) values (:pcodigo, :pnome);"_s});
    insere.paramByName(u"pcodigo"_s).setAsString(novo);
    insere.paramByName(u"pnome"_s).setAsString(bairro);
    insere.execSql();
    return novo;
}

// The street as the host keeps it: type and name upper-cased, the type put before the name
// unless the name already holds it.
QString endereco(const QString &tipoLogradouro, const QString &nomeLogradouro)
{
    const QString tipo = tipoLogradouro.toUpper();
    const QString nome = nomeLogradouro.toUpper();
    if (!tipo.isEmpty() && !nome.isEmpty() && nome.contains(tipo))
        return nome;
    return tipo + u' ' + nome;
}

// The household into host familias: an insert under the current code, or an update of the
// columns `m` lets through.
void gravaDomicilio(Importacao &imp, const MobileQuery &r, Mescla &m)
{
    GravacaoRegistro g(imp, imp.operacao, u"insert into familias("_s, u"Familias"_s,
                       u"domicilios"_s, &m);
    const QString dataLanc = Campo(r, u"DataLanc"_s);

    g.campo(u"codigo"_s, imp.codigoAtual, TipoCampo::Inteiro);
    for (const auto &[host, mobile] : ColunasDomicilio)
        g.campo(host, Campo(r, mobile), TipoCampo::Texto, {mobile});
    if (!g.insere())
        g.campo(u"profissionalresponsavel"_s, imp.codProfissional, TipoCampo::Texto);
    if (!dataLanc.isEmpty())
        g.campo(u"DtCadastro"_s, DataDoTablet(dataLanc, u"DataLanc"_s), TipoCampo::Data);
    g.campo(u"gpsinsert"_s, Campo(r, u"gpsinsert"_s), TipoCampo::Texto);
    g.campo(u"gpsupdate"_s, Campo(r, u"gpsupdate"_s), TipoCampo::Texto);

    g.executa();
}

// The household's address onto its responsible person and every dependant of that person:
// the columns `m` lets through.
void copiaEndereco(Importacao &imp, const MobileQuery &r, Mescla &m)
{
    const QString dataLanc = Campo(r, u"DataLanc"_s);

    Atualizacao u(imp, imp.dm.IBQuery1, u"pessoas"_s);
    auto campo = [&](const QString &nome, const QString &valor, TipoCampo tipo,
                     const QStringList &origem) {
        if (!imp.acrescentada(u"domicilios"_s, origem) && m.escreve(nome, origem, valor))
            u.campo(nome, valor, tipo);
    };
    campo(u"Area"_s, imp.territorio(u"Area"_s, Campo(r, u"area"_s)), TipoCampo::Texto, {u"Area"_s});
    campo(u"MicroArea"_s, imp.territorio(u"MicroArea"_s, Campo(r, u"Microarea"_s)),
          TipoCampo::Texto, {u"MicroArea"_s});
    campo(u"CepResidencia"_s, Campo(r, u"cep"_s).left(8), TipoCampo::Texto, {u"Cep"_s});
    campo(u"EndNum"_s, Campo(r, u"Numero"_s), TipoCampo::Texto, {u"Numero"_s});
    campo(u"StSemNumero"_s, Campo(r, u"StSemNumero"_s), TipoCampo::Texto, {u"StSemNumero"_s});
    campo(u"ComplementoEndereco"_s, Campo(r, u"ComplementoEndereco"_s), TipoCampo::Texto,
          {u"ComplementoEndereco"_s});
    campo(u"PontoReferencia"_s, Campo(r, u"PontoReferencia"_s), TipoCampo::Texto,
          {u"PontoReferencia"_s});
    // A neighbourhood is looked up, or created, only when it is to be written.
    if (m.mudou({u"Bairro"_s})) {
        const QString bairro = codigoBairro(imp, Campo(r, u"bairro"_s));
        if (!bairro.isEmpty())
            campo(u"CodBairro"_s, bairro, TipoCampo::Inteiro, {u"Bairro"_s});
    }
    campo(u"Endereco"_s, endereco(Campo(r, u"Tipologradouro"_s), Campo(r, u"Nomelogradouro"_s)),
          TipoCampo::Texto, {u"TipoLogradouro"_s, u"NomeLogradouro"_s});
    u.campo(u"profissionalresponsavel"_s, imp.codProfissional, TipoCampo::Texto);
    if (!dataLanc.isEmpty())
        u.campo(u"DtCadastro"_s, DataDoTablet(dataLanc, u"DataLanc"_s), TipoCampo::Data);
    u.executa(u"where codigo = :pcodigo or codtitular = :pcodigo"_s,
              {{u"pcodigo"_s, imp.codigoAtual}});
}

// The host household the tablet's row is: for a household an earlier run wrote (an agreement
// since the file sent), that one, with what was agreed as the base; for a household of the file
// sent, the host household of its code; for any other, the household of its responsible person
// (`codigoPessoa`, when she heads none yet): the person known by her code (PessoaConhecida),
// else found by card, or name and birth date.
std::optional<RegistroHost> achaDomicilio(Importacao &imp, const MobileQuery &r,
                                          std::optional<LinhaMobile> &base, QString &codigoPessoa,
                                          std::optional<EstadoSincronia::Acordo> &acordo)
{
    const QString codigoTablet = Campo(r, u"codigo"_s);
    acordo = imp.acordo(EstadoSincronia::Domicilios, codigoTablet);
    if (acordo) {
        if (std::optional<RegistroHost> host = DomicilioNoHost(imp, acordo->codigo)) {
            base = acordo->valores;
            return host;
        }
        acordo.reset();
    }
    if (imp.base)
        base = imp.base->domicilio(codigoTablet);
    if (base) {
        if (std::optional<RegistroHost> host = DomicilioNoHost(imp, codigoTablet))
            return host;
        base.reset();
    }
    codigoPessoa = PessoaConhecida(imp, codigoTablet);
    if (!codigoPessoa.isEmpty())
        return DomicilioNoHost(imp, codigoPessoa);
    HostQuery &achada =
        LocalizaPessoa(imp,
                       u"select p.codigo as codigopessoa, f.codigo as codigofamilia from pessoas p "
                       u"left outer join familias f on f.codigo = p.codigo "_s,
                       r, true);
    const QString codigoFamilia = achada.fieldByName(u"codigofamilia"_s);
    codigoPessoa = achada.fieldByName(u"codigopessoa"_s);
    achada.close();
    if (codigoFamilia.isEmpty())
        return std::nullopt;
    return DomicilioNoHost(imp, codigoFamilia);
}

enum class DestinoDomicilio
{
    Gravado,
    JaRecebido,
    SemPessoa
};

DestinoDomicilio importaDomicilio(Importacao &imp, const MobileQuery &r)
{
    const QString nome = Campo(r, u"nome"_s);
    const QString usuario = Campo(r, u"usuario"_s);
    const QString codigoTablet = Campo(r, u"codigo"_s);

    imp.codigoAtual.clear();
    imp.operacao = Operacao::Insercao;
    std::optional<LinhaMobile> base;
    QString codigoPessoa;
    std::optional<EstadoSincronia::Acordo> acordo;
    const std::optional<RegistroHost> host = achaDomicilio(imp, r, base, codigoPessoa, acordo);
    if (host && acordo && LinhaDoTablet(r) == acordo->valores) {
        // What an earlier run already wrote: the household stays as the host has it now.
        imp.registraGravado(u"domicílio"_s, codigoTablet);
        return DestinoDomicilio::JaRecebido;
    }
    if (host) {
        imp.codigoAtual = host->bruto.value(u"codigo"_s);
        imp.operacao = Operacao::Atualizacao;
        imp.painel.adicionaLog(u"atualiza domicilios "_s + nome);
    } else if (!codigoPessoa.isEmpty()) {
        imp.codigoAtual = codigoPessoa;
        imp.painel.adicionaLog(u"inserindo domicilios "_s + nome);
    } else {
        // Without a host person there is no code to keep the household under.
        imp.painel.adicionaLog(u"Domicílio não importado, responsável não encontrado: "_s +
                               Campo(r, u"cartaosus"_s) + u"  -  "_s + nome);
        return DestinoDomicilio::SemPessoa;
    }

    LocalizaProfissional(imp, usuario, false);

    Mescla familia;
    Mescla pessoas;
    if (host) {
        familia = Mescla(r, base, host->mobile, host->bruto, u"familias"_s, imp.codigoAtual);
        pessoas = Mescla(r, base, host->mobile, host->bruto, u"pessoas"_s, imp.codigoAtual);
    }
    gravaDomicilio(imp, r, familia);
    GravaLog(imp, usuario, u"Domicilios"_s, imp.operacao, imp.codigoAtual);

    copiaEndereco(imp, r, pessoas);
    familia.relata(imp, usuario, u"Domicilios"_s);
    pessoas.relata(imp, usuario, u"Domicilios"_s);
    imp.acorda(EstadoSincronia::Domicilios, codigoTablet, imp.codigoAtual, LinhaDoTablet(r));
    imp.registraGravado(u"domicílio"_s, codigoTablet);
    MarcaTransmissao(imp, u"familiasTransmissao"_s);

    GravaPosicoes(imp, u"Cad. Domiciliar"_s, Campo(r, u"gpsinsert"_s), Campo(r, u"gpsupdate"_s),
                  imp.codProfissional, imp.codProfissional, imp.codigoAtual,
                  Campo(r, u"DataLanc"_s));
    return DestinoDomicilio::Gravado;
}

// Households the list cannot show: changed on the tablet, but without a mobile person row.
void registraDomiciliosSemPessoa(Importacao &imp)
{
    MobileQuery &q = imp.consultaMobile({u"select d.Codigo from Domicilios d"_s,
                                         u"left outer join pessoas p on p.Codigo = d.Codigo"_s,
                                         u"where d.DataLanc <> :pdatalanc and p.Codigo is null"_s});
    q.close();
    q.paramByName(u"pdatalanc"_s).setAsString(QString());
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        imp.painel.adicionaLog(
            u"Domicílio não importado, sem pessoa responsável no tablet: código "_s +
            q.fieldByName(u"Codigo"_s));
        ++imp.contagens.domiciliosIgnorados;
    }
    q.close();
}

} // namespace

void ImportaDomicilios(Importacao &imp)
{
    int total = 0;
    MobileQuery &lista = AbreListaMobile(
        imp,
        {u"select d.*, p.CartaoSus, p.nome, p.dtnascimentot"_s, u"from Domicilios d"_s,
         u"inner join pessoas p on p.Codigo = d.Codigo"_s, u"where d.DataLanc <> :pdatalanc"_s},
        u"pdatalanc"_s, u"os domicílios"_s, total);
    for (int posicao = 1; posicao <= total; ++posicao, lista.next()) {
        MostraPosicao(imp, posicao);
        const QString nome = ValorSeHouver(lista, u"nome"_s);
        const QString codigo = ValorSeHouver(lista, u"codigo"_s);
        // Its responsible person is the household's key: without her, nothing to write under.
        if (imp.pessoasSeparadas.contains(codigo)) {
            imp.separa(Importacao::Tabela::Domicilio, codigo, nome,
                       u"a pessoa responsável foi separada (%1)"_s.arg(
                           imp.pessoasSeparadas.value(codigo)));
            continue;
        }
        try {
            DestinoDomicilio destino = DestinoDomicilio::SemPessoa;
            if (const std::optional<QString> motivo =
                    GravaSeparando(imp, [&] { destino = importaDomicilio(imp, lista); }))
                imp.separa(Importacao::Tabela::Domicilio, codigo, nome, *motivo);
            else if (destino == DestinoDomicilio::SemPessoa)
                ++imp.contagens.domiciliosIgnorados;
            else if (destino == DestinoDomicilio::JaRecebido)
                ++imp.contagens.jaRecebidos;
            else if (imp.operacao == Operacao::Insercao)
                ++imp.contagens.domiciliosInseridos;
            else
                ++imp.contagens.domiciliosAtualizados;
        } catch (const Erro &e) {
            throw Erro(ErroNoRegistro(
                u"no domicílio de \"%1\" (código %2 no tablet)"_s.arg(nome, codigo), e.mensagem()));
        }
    }
    lista.close();
    registraDomiciliosSemPessoa(imp);
}
