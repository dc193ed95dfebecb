#include "import/ImportaVisitas.h"

#include "base/Erro.h"
#include "context/DM.h"
#include "context/Painel.h"
#include "import/CamposTablet.h"
#include "import/GravaGps.h"
#include "import/GravacaoHost.h"
#include "import/Importacao.h"
#include "import/Localiza.h"
#include "import/PercursoRegistros.h"
#include "sql/LogAuditoria.h"

#include <utility>

#include <QList>

using namespace Qt::StringLiterals;

namespace {

// A visit made on the tablet has no number yet; some tablets leave it null rather than
// empty, and such a visit is just as new.
const QString FiltroSemNumero = u"(numfaa = :pnumfaa or numfaa is null)"_s;

// A visit's reasons on the tablet.
MobileQuery &motivosDaVisita(Importacao &imp)
{
    return imp.consultaMobile({u"select * from faaMotVisitas where LancFaa = :pLancFaa"_s});
}

void gravaMotivos(Importacao &imp, const QString &lancamento, const QString &numero)
{
    MobileQuery &motivos = motivosDaVisita(imp);
    motivos.paramByName(u"pLancFaa"_s).setAsString(lancamento);
    motivos.open();
    motivos.fetchAll();
    for (motivos.first(); !motivos.eof(); motivos.next()) {
        const QString motivo = InteiroDoTablet(Campo(motivos, u"CodMotivo"_s), u"CodMotivo"_s);
        imp.painel.adicionaLog(u"insere faamotvisitas motivo = "_s + motivo);
        Insercao i(imp, imp.dm.IBQuery1, u"insert into FaaMotVisitas("_s);
        i.campo(u"CodUnidade"_s, InteiroDoTablet(Campo(motivos, u"CodUnidade"_s), u"CodUnidade"_s),
                TipoCampo::Texto);
        i.campo(u"NumFaa"_s, numero, TipoCampo::Texto);
        i.campo(u"CodMotivo"_s, motivo, TipoCampo::Inteiro);
        i.executa();
    }
    motivos.close();
}

// Where a visit went: into the host under its number, or left out with a log line.
enum class DestinoVisita
{
    // This outcome alone marks the number as used and queues it for the tablet. The other two
    // return before the inserts, and the caller counts them apart.
    Gravada,
    Duplicada,
    SemPessoa
};

// The host person of the visit: the person the tablet's person is known to be (PessoaConhecida),
// else the one of the same card, or name and birth date. Empty when there is none.
QString pessoaDaVisita(Importacao &imp, const MobileQuery &r)
{
    const QString conhecida = PessoaConhecida(imp, Campo(r, u"codpessoa"_s));
    if (!conhecida.isEmpty())
        return conhecida;
    HostQuery &pessoa = LocalizaPessoa(imp, u"select codigo from pessoas "_s, r);
    const QString codigo = pessoa.fieldByName(u"codigo"_s);
    pessoa.close();
    return codigo;
}

// Writes the visit into the host under `numero`.
DestinoVisita importaVisita(Importacao &imp, const MobileQuery &r, const QString &numero)
{
    const QString cartaosus = Campo(r, u"cartaosus"_s);
    const QString nome = Campo(r, u"nome"_s);

    const QString codPessoa = pessoaDaVisita(imp, r);
    if (codPessoa.isEmpty()) {
        imp.painel.adicionaLog(u"Pessoa não encontrada: "_s + cartaosus + u"  -  "_s + nome);
        return DestinoVisita::SemPessoa;
    }

    const QString codUnidade = InteiroDoTablet(Campo(r, u"CodUnidade"_s), u"CodUnidade"_s);
    const QString data = DataDoTablet(Campo(r, u"data"_s), u"data"_s);
    HostQuery &duplicada =
        imp.consulta({u"select f.numfaa from faa f"_s, u"where f.codunidade = :punidade"_s,
                      u"and f.codpessoa = :pcodpessoa"_s, u"and f.data = :pdata"_s});
    duplicada.paramByName(u"punidade"_s).setAsString(codUnidade);
    duplicada.paramByName(u"pcodpessoa"_s).setAsString(codPessoa);
    duplicada.paramByName(u"pdata"_s).setAsDate(data);
    duplicada.open();
    duplicada.fetchAll();
    const bool jaLancada = !duplicada.isEmpty();
    duplicada.close();
    if (jaLancada) {
        imp.painel.adicionaLog(u"Faa já lançada para a pessoa: "_s + cartaosus + u"  -  "_s + nome);
        return DestinoVisita::Duplicada;
    }

    const QString usuario = Campo(r, u"Usuario"_s);
    const QString codProfissional =
        InteiroDoTablet(Campo(r, u"CodProfissional"_s), u"CodProfissional"_s);
    const QString dataLanc = Campo(r, u"DataLanc"_s);

    Insercao faa(imp, imp.dm.IBQuery1, u"insert into Faa("_s);
    faa.campo(u"CodUnidade"_s, codUnidade, TipoCampo::Texto);
    faa.campo(u"NumFaa"_s, numero, TipoCampo::Texto);
    faa.campo(u"CodPessoa"_s, codPessoa, TipoCampo::Inteiro);
    faa.campo(u"EspecieAtend"_s, Campo(r, u"EspecieAtend"_s), TipoCampo::Texto);
    faa.campo(u"Data"_s, data, TipoCampo::Data);
    faa.campo(u"Hora"_s, Campo(r, u"Hora"_s), TipoCampo::Hora);
    faa.campo(u"Motivo"_s, Campo(r, u"Motivo"_s), TipoCampo::Texto);
    faa.campo(u"TipoConsulta"_s, Campo(r, u"TipoConsulta"_s), TipoCampo::Texto);
    faa.campo(u"CodProfissional"_s, codProfissional, TipoCampo::Inteiro);
    faa.campo(u"Atendido"_s, Campo(r, u"Atendido"_s), TipoCampo::Texto);
    faa.campo(u"DesfechoVisita"_s, Campo(r, u"DesfechoVisita"_s), TipoCampo::Texto);
    faa.campo(u"Usuario"_s, usuario, TipoCampo::Texto);
    faa.campo(u"DataLanc"_s, DataDoTablet(dataLanc, u"DataLanc"_s), TipoCampo::Data);
    faa.campo(u"gpsinsert"_s, Campo(r, u"gpsinsert"_s), TipoCampo::Texto);
    faa.campo(u"gpsupdate"_s, Campo(r, u"gpsupdate"_s), TipoCampo::Texto);
    faa.executa();
    GravaLog(imp, usuario, u"faa"_s, u"I"_s, codPessoa);

    LocalizaProfissional(imp, usuario, true);

    Insercao proced(imp, imp.dm.IBQuery1, u"insert into faaproced("_s);
    proced.campo(u"NumFaa"_s, numero, TipoCampo::Texto);
    proced.campo(u"CodUnidade"_s, codUnidade, TipoCampo::Inteiro);
    proced.campo(u"Data"_s, data, TipoCampo::Data);
    proced.campo(u"CodProfissional"_s, codProfissional, TipoCampo::Inteiro);
    proced.campo(u"CodProcedUnif"_s, imp.codProcedimento, TipoCampo::Texto);
    proced.campo(u"Quantidade"_s, u"1"_s, TipoCampo::Inteiro);
    proced.executa();

    Insercao triagem(imp, imp.dm.IBQuery1, u"insert into triagens("_s);
    triagem.campo(u"Data"_s, data, TipoCampo::Data);
    triagem.campo(u"Peso"_s, Campo(r, u"Peso"_s), TipoCampo::Decimal);
    triagem.campo(u"Altura"_s, Campo(r, u"Altura"_s), TipoCampo::Decimal);
    triagem.campo(u"CodUnidade"_s, codUnidade, TipoCampo::Inteiro);
    triagem.campo(u"NumFaa"_s, numero, TipoCampo::Texto);
    triagem.campo(u"CodPessoa"_s, codPessoa, TipoCampo::Inteiro);
    triagem.executa();

    gravaMotivos(imp, Campo(r, u"Lancamento"_s), numero);

    GravaPosicoes(imp, u"Visita Domiciliar"_s, Campo(r, u"gpsinsert"_s), Campo(r, u"gpsupdate"_s),
                  imp.codProfissional, codProfissional, codPessoa, dataLanc);
    const QString lancamento = Campo(r, u"Lancamento"_s);
    imp.acorda(EstadoSincronia::Visitas, lancamento, numero, {});
    imp.registraGravado(u"visita"_s, lancamento);
    return DestinoVisita::Gravada;
}

// The numbers of the step's visits into the mobile file, on each visit and on its reasons, in
// one mobile transaction (the caller commits it at once): only after the host committed those
// visits, so the file never holds a number the host lacks.
void gravaNumerosNoTablet(Importacao &imp, const QList<std::pair<QString, QString>> &numeros)
{
    if (numeros.isEmpty())
        return;
    // A mobile transaction left open by earlier work is joined rather than restarted; its pending
    // writes are then committed together with these numbers.
    if (!imp.dm.FDTransaction1.active())
        imp.dm.FDTransaction1.startTransaction();
    // Both updates go through consultaMobile, which keeps one query per text: three visits make
    // six executions on two queries.
    for (const auto &[lancamento, numero] : numeros) {
        for (const QString &sql :
             {u"update faa set NumFaa = :pnumfaa where lancamento = :plancamento"_s,
              u"update faaMotVisitas set NumFaa = :pnumfaa where lancFaa = :plancamento"_s}) {
            MobileQuery &q = imp.consultaMobile({sql});
            q.paramByName(u"pnumfaa"_s).setAsString(numero);
            q.paramByName(u"plancamento"_s).setAsString(lancamento);
            q.execSql();
        }
    }
}

// Visits the list cannot show: made on the tablet, but for a person the file does not hold.
void registraVisitasSemPessoa(Importacao &imp)
{
    MobileQuery &q =
        imp.consultaMobile({u"select faa.Lancamento from faa"_s,
                            u"left outer join pessoas p on p.codigo = faa.codpessoa"_s,
                            u"where "_s + FiltroSemNumero + u" and p.codigo is null"_s});
    q.close();
    q.paramByName(u"pnumfaa"_s).setAsString(QString());
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        imp.painel.adicionaLog(u"Faa não importada, pessoa ausente do tablet: lançamento "_s +
                               q.fieldByName(u"Lancamento"_s));
        ++imp.contagens.visitasIgnoradas;
    }
    q.close();
}

} // namespace

void ImportaVisitas(Importacao &imp)
{
    int total = 0;
    MobileQuery &lista = AbreListaMobile(
        imp,
        {u"select faa.*, p.cartaosus, p.nome, p.dtnascimentoT "_s, u"from faa "_s,
         u"inner join pessoas p on p.codigo = faa.codpessoa"_s, u"where "_s + FiltroSemNumero},
        u"pnumfaa"_s, u"as faas"_s, total);

    // (lancamento, number) of each visit written, for the file once the host holds them.
    QList<std::pair<QString, QString>> gravadas;
    for (int posicao = 1; posicao <= total; ++posicao, lista.next()) {
        const QString nome = ValorSeHouver(lista, u"nome"_s);
        const QString lancamento = ValorSeHouver(lista, u"Lancamento"_s);
        const QString pessoa = ValorSeHouver(lista, u"codpessoa"_s);
        if (imp.pessoasSeparadas.contains(pessoa)) {
            MostraPosicao(imp, posicao);
            imp.separa(Importacao::Tabela::Visita, lancamento, nome,
                       u"a pessoa foi separada (%1)"_s.arg(imp.pessoasSeparadas.value(pessoa)));
            continue;
        }
        // The same tablet work received again: the visit is in the host already.
        if (const auto acordo = imp.acordo(EstadoSincronia::Visitas, lancamento)) {
            MostraPosicao(imp, posicao);
            imp.painel.adicionaLog(u"Faa já recebida deste tablet: lançamento %1 (faa %2)"_s.arg(
                lancamento, acordo->codigo));
            ++imp.contagens.jaRecebidos;
            gravadas.append({lancamento, acordo->codigo});
            continue;
        }
        QString numero = imp.numerosFaa.proximo(imp);
        MostraPosicao(imp, posicao);
        imp.painel.processaEventos();
        imp.painel.adicionaLog(u"insere faa "_s + numero);
        try {
            DestinoVisita destino = DestinoVisita::SemPessoa;
            std::optional<QString> motivo;
            for (int tentativa = 1;; ++tentativa) {
                Erro::Natureza natureza = Erro::Natureza::Valor;
                motivo = GravaSeparando(
                    imp, [&] { destino = importaVisita(imp, lista, numero); }, &natureza);
                // The number was taken meanwhile (the host's own users do not wait for this
                // integrator): the next free one, never the visit set aside for it.
                if (!motivo || natureza != Erro::Natureza::ChaveRepetida || tentativa >= 100)
                    break;
                imp.numerosFaa.tomado(numero);
                numero = imp.numerosFaa.proximo(imp);
                imp.painel.adicionaLog(u"insere faa "_s + numero);
            }
            if (motivo) {
                imp.separa(Importacao::Tabela::Visita, lancamento, nome, *motivo);
            } else if (destino == DestinoVisita::Duplicada) {
                ++imp.contagens.visitasDuplicadas;
            } else if (destino == DestinoVisita::SemPessoa) {
                // Never dropped: it waits in the received copy until the host knows the person.
                imp.separa(Importacao::Tabela::Visita, lancamento, nome,
                           u"Pessoa não encontrada no Quelo: "_s +
                               ValorSeHouver(lista, u"cartaosus"_s) + u"  -  "_s + nome);
            } else {
                ++imp.contagens.visitasInseridas;
                imp.numerosFaa.usado(imp, numero);
                gravadas.append({Campo(lista, u"Lancamento"_s), numero});
            }
        } catch (const Erro &e) {
            throw Erro(ErroNoRegistro(
                u"na faa %1 de \"%2\" (lançamento %3 no tablet)"_s.arg(numero, nome, lancamento),
                e.mensagem()));
        }
    }
    // One commit for the step: a visit that failed was undone alone under its savepoint, and
    // a run cut off before this line leaves neither the host nor the file with these visits,
    // so the next run imports them again, once.
    imp.confirmaHost();
    gravaNumerosNoTablet(imp, gravadas);
    imp.gravaMobile();
    registraVisitasSemPessoa(imp);
    lista.close();
}
