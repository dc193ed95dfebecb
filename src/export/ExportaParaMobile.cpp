/*
 * Fills the template database for one agent from the host and uploads it. The public functions
 * take or receive the operation mark, check the configuration and run exporta inside the history
 * record. There preparaModelo writes the set-up rows, the reference tables and the people,
 * ExportaVisitas adds the visits, and the file is stamped, committed and sent. EstadoExportacao
 * carries the values read by one step to the later ones, so the order of the steps matters. A stop
 * travels back as false plus motivoParada, while other failures travel as exceptions.
 */
#include "export/ExportaParaMobile.h"

#include "base/Erro.h"
#include "base/Regional.h"
#include "base/SimNao.h"
#include "base/Texto.h"
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "context/Painel.h"
#include "context/TravaAgente.h"
#include "export/ExportaPessoas.h"
#include "export/ExportaVisitas.h"
#include "export/InsercaoMobile.h"
#include "historico/RegistroExecucao.h"
#include "mobile/AtualizaEstrutura.h"
#include "mobile/GeracaoMobile.h"
#include "mobile/RegrasExportacao.h"
#include "sql/Construtores.h"
#include "sql/LeituraHost.h"
#include "sql/Redefine.h"
#include "transfer/FtpClient.h"
#include "transfer/TransferenciaMobile.h"

#include <optional>

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

const QString ProfissionalNaoEncontrado =
    u"Atenção! Profissional não encontrado! Processo cancelado!"_s;
const QString SemUsuario = u"Atenção, o Profissional acima não possui um usuário do QUELO "
                           u"vinculado em seu cadastro!"_s;
const QString SemUnidade = u"Atenção! Não há nenhuma unidade de saúde vinculada a esse "
                           u"profissional! Processo cancelado!"_s;
const QString SemPessoas = u"Atenção! Não há nenhuma pessoa vinculada a area e microarea do "
                           u"profissional! Processo cancelado!"_s;

// Sending an empty territory would leave the tablet with nobody to visit.
QString textoNinguemPeloCartao(const EstadoExportacao &e)
{
    const OpcoesExportacao &o = e.opcoes;
    const QString naArea =
        u"nenhuma pessoa da área e microárea do profissional (%1 no cadastro)"_s.arg(
            e.pessoasNaArea);
    const QString fim = u"O arquivo do ACS no servidor não foi trocado. Processo cancelado!"_s;
    // Two causes get two messages: no card option marked at all, or marked options that let nobody
    // through. Both quote pessoasNaArea, so the people step must have run first.
    if (!o.CartaoSusTodos && !o.CartaoSus7 && !o.CartaoSus8 && !o.CartaoSusBranco)
        return u"Atenção! Nenhuma opção de cartão SUS está marcada nas opções de exportação: "_s +
               naArea +
               u" seria enviada ao tablet. Marque ao menos uma opção de cartão SUS e transfira "
               u"de novo. "_s +
               fim;
    // The shared phrase is written in lower case for the middle of a sentence. Here it opens one,
    // so "nenhuma pessoa" becomes "Nenhuma pessoa".
    return u"Atenção! "_s + naArea.left(1).toUpper() + naArea.mid(1) +
           u" passa pelas opções de cartão SUS marcadas, e o tablet ficaria sem ninguém. Confira "
           u"as opções de cartão SUS. "_s +
           fim;
}

// The template's writes go in one transaction instead of one per row. It is committed
// before the operator is told of a stop and before an error leaves the run, so the
// template then holds every row written so far, as with a commit per row.
class GravacaoAgrupada
{
public:
    explicit GravacaoAgrupada(MobileTransaction &tr) : m_tr(tr) { m_tr.startTransaction(); }
    ~GravacaoAgrupada() { concluiSemFalhar(); }
    GravacaoAgrupada(const GravacaoAgrupada &) = delete;
    GravacaoAgrupada &operator=(const GravacaoAgrupada &) = delete;

    void conclui()
    {
        // Lets the destructor call this again after an explicit conclui: with no transaction
        // active there is nothing to commit.
        if (m_tr.active())
            m_tr.commit();
    }

    // On the way out with an error: the error is what the caller must see.
    void concluiSemFalhar() noexcept
    {
        // The destructor comes through here, also while another exception unwinds the stack, and
        // one escaping then would terminate the program. A commit that fails here is therefore
        // dropped; a path that has to know about it calls conclui itself.
        try {
            conclui();
        } catch (...) {
        }
    }

private:
    MobileTransaction &m_tr;
};

void executaMobile(MobileQuery &q, const QString &comando)
{
    Redefine(q, {comando});
    q.execSql();
}

// The tables unidades, localidade and cep are not in this list: preparaModelo empties unidades
// just before filling it, and copiaTabela empties whichever table it fills.
void esvaziaModelo(MobileQuery &modelo)
{
    for (const QString &tabela : {u"FaaMotVisitas"_s, u"Faa"_s, u"pessoas"_s, u"pessoasCondSaude"_s,
                                  u"pessoasSitRua"_s, u"pessoasSocioDem"_s, u"domicilios"_s,
                                  u"profissionais"_s, u"bairros"_s, u"usuarios"_s, u"log"_s})
        executaMobile(modelo, u"delete from "_s + tabela);
}

struct Profissional
{
    QString codigo;
    QString nome;
    QString codUnidade;
    QString usuario;
    QString cns;
};

void insereProfissional(EstadoExportacao &e, const Profissional &p)
{
    MobileQuery &q = e.modelo;
    Redefine(q, {u"insert into profissionais("_s, u"values("_s});
    // One flag for the whole statement: it starts false and every column's call receives the same
    // variable.
    bool adicionado = false;
    const auto campo = [&](const QString &nome, const QString &valor, TipoCampo tipo) {
        AdicionaCampoInsertMobile(q, adicionado, nome, valor, tipo);
    };
    campo(u"codigo"_s, p.codigo, TipoCampo::Inteiro);
    campo(u"nome"_s, p.nome, TipoCampo::Texto);
    campo(u"codunidade"_s, p.codUnidade, TipoCampo::Inteiro);
    campo(u"usuario"_s, p.usuario, TipoCampo::Texto);
    campo(u"Area"_s, e.area, TipoCampo::Inteiro);
    campo(u"MicroArea"_s, e.microArea, TipoCampo::Inteiro);
    campo(u"Cns"_s, p.cns, TipoCampo::Texto);
    campo(u"Cnpj"_s, e.cnpj, TipoCampo::Texto);
    campo(u"Servidor"_s, e.servidor, TipoCampo::Texto);
    campo(u"Porta"_s, e.porta, TipoCampo::Texto);
    // The host user name fills two columns, usuario and Chave.
    campo(u"Chave"_s, p.usuario, TipoCampo::Texto);
    campo(u"SusTodos"_s, TextoOpcao(e.opcoes.CartaoSusTodos), TipoCampo::Texto);
    campo(u"Sus7"_s, TextoOpcao(e.opcoes.CartaoSus7), TipoCampo::Texto);
    campo(u"Sus8"_s, TextoOpcao(e.opcoes.CartaoSus8), TipoCampo::Texto);
    campo(u"SusBranco"_s, TextoOpcao(e.opcoes.CartaoSusBranco), TipoCampo::Texto);
    campo(u"SusBloqInc"_s, TextoOpcao(e.opcoes.CartaoSusBloqInc), TipoCampo::Texto);
    campo(u"SusBloqAlt"_s, TextoOpcao(e.opcoes.CartaoSusBloqAlt), TipoCampo::Texto);
    q.sql()[0] += u')';
    q.sql()[1] += u");"_s;
    q.execSql();
    q.close();
}

// Every row of a host reference table into its mobile table, one row at a time.
template <typename Linha>
void copiaTabela(EstadoExportacao &e, const QString &tabelaMobile, const QString &tabelaHost,
                 const QList<InsercaoMobile::Coluna> &colunas, const QStringList &camposHost,
                 Linha linha)
{
    // Emptying first keeps rows of an earlier export from staying beside the new ones.
    executaMobile(e.modelo, u"delete from "_s + tabelaMobile);
    InsercaoMobile insercao(e.dm.FDConnection1, tabelaMobile, colunas);
    HostQuery &q = e.referencias;
    SoAvanco avanco(q);
    Redefine(q, {u"select * from "_s + tabelaHost});
    q.open();
    // c[i] is the field named at position i of `camposHost`. `linha` must return its texts in the
    // order of `colunas`, so a column added to one list needs its match in the others.
    CamposHost c(q, camposHost);
    for (; !q.eof(); q.next())
        insercao.insere(linha(c));
}

// Steps up to the people, on the template; false when the run stops with a message.
bool preparaModelo(EstadoExportacao &e, GravacaoAgrupada &gravacao)
{
    // Every early stop goes through here. The commit comes before the message, so no transaction
    // stays open while the operator reads it. The text is also kept in motivoParada, from which
    // exporta makes its result, and the false lets callers write "return para(...)".
    const auto para = [&](const QString &mensagem) {
        gravacao.conclui();
        e.motivoParada = mensagem;
        e.painel.mensagem(mensagem, QString(), Painel::Icone::Nenhum);
        return false;
    };
    esvaziaModelo(e.modelo);

    HostQuery &q = e.configuracaoHost;
    // The municipality and server settings are read before the professional because
    // insereProfissional writes cnpj, servidor and porta into his row; the postal code waits for
    // the login row.
    Redefine(q, {u"select cgc, cep from prefeitura"_s});
    q.open();
    e.cnpj = q.fieldByName(u"cgc"_s);
    e.cepMunicipio = q.fieldByName(u"cep"_s);

    Redefine(q, {u"select servidor, porta from tabdiv"_s});
    q.open();
    e.servidor = q.fieldByName(u"servidor"_s);
    e.porta = q.fieldByName(u"porta"_s);

    Redefine(q, {u"select * from profissionais where codigo = :pcodigo"_s});
    q.paramByName(u"pcodigo"_s).setAsText(e.codProfissional);
    q.open();
    if (q.isEmpty())
        return para(ProfissionalNaoEncontrado);
    // Copied out now because q is given another statement before the end of this function, and its
    // current row goes with the old one.
    Profissional p{q.fieldByName(u"codigo"_s), q.fieldByName(u"nome"_s),
                   q.fieldByName(u"codunidade"_s), q.fieldByName(u"usuario"_s),
                   q.fieldByName(u"Cns"_s)};
    e.codUnidade = p.codUnidade;
    e.area = q.fieldByName(u"Area"_s);
    e.microArea = q.fieldByName(u"MicroArea"_s);
    // Only the exact text "0" means no area: "0" becomes empty, while "10" stays as it is.
    if (e.area == u"0")
        e.area.clear();
    if (e.microArea == u"0")
        e.microArea.clear();

    CompletaColunasProfissional(e.modelo);
    insereProfissional(e, p);

    // The inner join gives no row both when the professional has no user name and when that name
    // is not in usuarios, so the two cases end in the same message. His own row is already in the
    // template by then.
    Redefine(q,
             {u"select p.usuario, u.senha"_s, u"from profissionais p"_s,
              u"inner join usuarios u on u.usuario = p.usuario"_s, u"where p.codigo = :pcodigo"_s});
    q.paramByName(u"pcodigo"_s).setAsText(e.codProfissional);
    q.open();
    q.fetchAll();
    if (q.isEmpty())
        return para(SemUsuario);
    // fetchAll has moved through the result, so the query is put back on its first row before the
    // fields are read.
    q.first();
    MobileQuery &m = e.modelo;
    Redefine(m,
             {u"insert into usuarios (usuario, senha, cep) values(:pusuario, :psenha, :pcep)"_s});
    // The password goes exactly as the host keeps it.
    m.paramByName(u"pusuario"_s).setAsText(q.fieldByName(u"usuario"_s));
    // Bound as a parameter, so quotes or colons in the text cannot alter the statement.
    m.paramByName(u"psenha"_s).setAsText(q.fieldByName(u"senha"_s));
    m.paramByName(u"pcep"_s).setAsText(e.cepMunicipio);
    m.execSql();
    m.close();

    executaMobile(m, u"delete from unidades"_s);
    Redefine(q, {u"select * from unidades where codigo = :punidade"_s});
    q.paramByName(u"punidade"_s).setAsText(e.codUnidade);
    q.open();
    // Reached when the professional's codunidade matches no row of unidades.
    if (q.isEmpty())
        return para(SemUnidade);
    Redefine(m, {u"insert into unidades("_s, u"values("_s});
    // A new statement needs its own flag, starting at false again.
    bool adicionado = false;
    AdicionaCampoInsertMobile(m, adicionado, u"codigo"_s, q.fieldByName(u"codigo"_s),
                              TipoCampo::Inteiro);
    AdicionaCampoInsertMobile(m, adicionado, u"nome"_s, q.fieldByName(u"nome"_s), TipoCampo::Texto);
    m.sql()[0] += u')';
    m.sql()[1] += u");"_s;
    m.execSql();
    m.close();
    q.close();

    copiaTabela(e, u"bairros"_s, u"bairros"_s,
                {{u"codigo"_s, TipoCampo::Inteiro}, {u"nome"_s, TipoCampo::Texto}},
                {u"codigo"_s, u"nome"_s}, [](CamposHost &c) {
                    return QStringList{c[0], c[1]};
                });
    copiaTabela(e, u"localidade"_s, u"localidade"_s,
                {{u"codigo"_s, TipoCampo::Inteiro},
                 {u"nome"_s, TipoCampo::Texto},
                 {u"codIbge"_s, TipoCampo::Texto},
                 {u"Dne"_s, TipoCampo::Inteiro},
                 {u"Uf"_s, TipoCampo::Texto}},
                {u"codigo"_s, u"nome"_s, u"codIbge"_s, u"Dne"_s, u"Uf"_s}, [](CamposHost &c) {
                    return QStringList{c[0], c[1], c[2], c[3], UfMobile(c[4])};
                });
    copiaTabela(e, u"cep"_s, u"cep"_s,
                {{u"CodCep"_s, TipoCampo::Inteiro},
                 {u"CodLocalidade"_s, TipoCampo::Inteiro},
                 {u"Descricao"_s, TipoCampo::Texto}},
                {u"CodCep"_s, u"CodLocalidade"_s, u"Descricao"_s}, [](CamposHost &c) {
                    // The postal code and the description are converted on the way; CodLocalidade
                    // goes as the host has it.
                    return QStringList{CepMobile(c[0]), c[1], RemoveAcentos(c[2])};
                });

    // The people come last here since they depend on the area and micro-area read above. Either
    // outcome with nobody to send stops the run before the visits and the upload.
    switch (ExportaPessoas(e)) {
    case FimPessoas::Exportadas:
        return true;
    case FimPessoas::NinguemNaArea:
        return para(SemPessoas);
    case FimPessoas::NinguemPeloCartao:
        return para(textoNinguemPeloCartao(e));
    }
    // Reached only by a value that the switch does not list.
    return true;
}

// Does the run itself, inside the history record and with the operation mark already held by the
// caller. Each step relies on the one before: settings, agent's turn, table structure, data,
// commit, upload.
Resultado exporta(TDM &dm, Painel &painel, const QString &codProfissional, const QString &cns,
                  const QString &dataInicial, const QString &dataFinal,
                  const OpcoesExportacao &opcoes, const ConferenciaRemota *conferencia,
                  RegistroExecucao &registro)
{
    // A wrong FTP setting ends the run before the template is filled for nothing.
    LeOpcoesFtp(dm.configuracao());
    // Started before the turn is asked for, so the export time covers that too.
    QElapsedTimer relogio;
    relogio.start();
    EstadoExportacao e(dm, painel);
    e.codProfissional = codProfissional;
    e.dataInicial = dataInicial;
    e.dataFinal = dataFinal;
    e.opcoes = opcoes;
    dm.ConfiguraConexoesModelo();
    // A single export takes the agent's turn itself (the batch run holds it for him).
    std::optional<TravaAgente> turno;
    // No `conferencia` means a single export. `turno` lives until the function returns, so the
    // turn is held through the upload as well; when it is not obtained, the run ends before the
    // template's tables are touched.
    if (!conferencia) {
        turno.emplace(dm, cns);
        if (!turno->obtida()) {
            dm.tempos.exportacao = relogio.elapsed();
            return Resultado::falha(TravaAgente::textoOcupadoAvulso(cns));
        }
    }
    AtualizaEstruturaMobile(dm);
    painel.limpaLog();
    e.contadorFaa = 0;
    e.contadorMotivos = 0;
    {
        // This block closes the grouped transaction before the upload, so that the file sent holds
        // the committed rows.
        GravacaoAgrupada gravacao(dm.FDTransaction1);
        // On false, para has already committed and told the operator; only the time and the result
        // are left to set.
        if (!preparaModelo(e, gravacao)) {
            dm.tempos.exportacao = relogio.elapsed();
            return Resultado::parada(e.motivoParada);
        }
        ExportaVisitas(e);
        // Which file this is: the tablet sends it back with its work.
        CarimbaGeracao(dm.FDConnection1, NovaGeracao());
        // Called here rather than left to the destructor: a commit that fails must raise and keep
        // the file from being uploaded, and the destructor would swallow the error.
        gravacao.conclui();
    }
    // The counts go into the history record before the upload, so they are there even when sending
    // fails. A run that stops early leaves them unset.
    Contagens &enviadas = registro.execucao().contagens;
    enviadas.pessoasEnviadas = e.pessoasEnviadas;
    enviadas.domiciliosEnviados = e.domiciliosEnviados;
    enviadas.visitasEnviadas = e.contadorFaa;
    // restart returns the time so far and starts again from zero. With 40000 ms of filling and
    // 3000 ms of sending, exportacao gets 40000 and envio 3000.
    dm.tempos.exportacao = relogio.restart();
    const Resultado resultado = EnviaArquivoMobile(dm, painel, cns, conferencia);
    dm.tempos.envio = relogio.elapsed();
    return resultado;
}

} // namespace

Resultado ExportaParaMobile(TDM &dm, Painel &painel, const QString &codProfissional,
                            const QString &cns, const QString &dataInicial,
                            const QString &dataFinal, const OpcoesExportacao &opcoes)
{
    // A named local, so the mark is held until the run has returned; an unnamed temporary would
    // let it go at the end of this line.
    const OperacaoEmAndamento marca(u"exportação"_s, OperacaoEmAndamento::Alcance::Pasta);
    return ExportaParaMobile(dm, painel, codProfissional, cns, dataInicial, dataFinal, opcoes,
                             marca);
}

// The mark is not read: asking for a reference to it makes the caller have one before starting a
// run.
Resultado ExportaParaMobile(TDM &dm, Painel &painel, const QString &codProfissional,
                            const QString &cns, const QString &dataInicial,
                            const QString &dataFinal, const OpcoesExportacao &opcoes,
                            const OperacaoEmAndamento &, const ConferenciaRemota *conferencia)
{
    // A setting it cannot use ends the run before it touches anything, the history included.
    dm.configuracao().exigeValida();
    // exporta receives this same object, to fill in the counts of the execution being recorded.
    RegistroExecucao registro(dm.configuracao(), painel, TipoExecucao::Envio, cns);
    return registro.registra([&] {
        return exporta(dm, painel, codProfissional, cns, dataInicial, dataFinal, opcoes,
                       conferencia, registro);
    });
}

PeriodoVisitas PeriodoPadraoVisitas(const QDate &hoje)
{
    // With `hoje` at 31 March of a leap year, the period starts on 1 January: 90 days back, 91
    // calendar days counting both ends.
    return {dataParaTexto(hoje.addDays(-90)), dataParaTexto(hoje)};
}
