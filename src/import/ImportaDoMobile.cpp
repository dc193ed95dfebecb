#include "import/ImportaDoMobile.h"

#include "base/ArquivoPrivado.h"
#include "base/Erro.h"
#include "base/FalhaGravacao.h"
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "context/Painel.h"
#include "context/TravaAgente.h"
#include "historico/Historico.h"
#include "historico/RegistroExecucao.h"
#include "import/ArquivoRecebido.h"
#include "import/BaseEnviada.h"
#include "import/ImportaDomicilios.h"
#include "import/ImportaPessoas.h"
#include "import/ImportaVisitas.h"
#include "import/Importacao.h"
#include "import/OrigemRecebido.h"
#include "import/PercursoRegistros.h"
#include "import/TravaGravacao.h"
#include "mobile/ArquivoEnviado.h"
#include "mobile/AtualizaEstrutura.h"
#include "mobile/EstadoSincronia.h"
#include "mobile/NomeArquivo.h"
#include "sql/Redefine.h"
#include "transfer/ConferenciaRemota.h"
#include "transfer/FtpClient.h"
#include "transfer/TransferenciaMobile.h"

#include <exception>
#include <memory>
#include <optional>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// How long an import waits for another integrator's import on the same host to end.
constexpr int EsperaGravacao = 600;

// The store of what was agreed with the tablets, open; none when it cannot be (one log line).
std::unique_ptr<EstadoSincronia> abreEstado(const Configuracao &configuracao, Painel &painel)
{
    auto estado = std::make_unique<EstadoSincronia>(configuracao);
    try {
        estado->abre();
        return estado;
    } catch (const Erro &e) {
        painel.adicionaLog(u"O estado da sincronização (%1) não pôde ser aberto e não foi usado: "
                           u"a importação compara só com os arquivos enviados. %2"_s.arg(
                               EstadoSincronia::caminho(configuracao), e.mensagem()));
        return nullptr;
    }
}

// The agent's last received copy when `arquivo` is the same file; else a new copy of it
// (ArquivaRecebido). Raises Erro when the copy cannot be made.
QString guardaRecebido(const Configuracao &configuracao, const QString &arquivo, const QString &cns,
                       const QString &nome, const QDateTime &agora,
                       const QString &enviado = QString())
{
    QString ultima;
    try {
        Historico historico(configuracao);
        historico.abre(Historico::Modo::Leitura);
        ultima = historico.ultimaCopia(cns);
    } catch (const Erro &) {
        // A history that cannot be read: a copy of its own, as always.
    }
    const QString igual = CopiaIgual(configuracao, arquivo, ultima);
    if (!igual.isEmpty())
        return igual;
    return ArquivaRecebido(configuracao, arquivo, nome, agora, enviado);
}

// After a run that went to its end: the file the tablet started from reached it (an upload whose
// outcome was unknown did), and no tablet holds a file older than it any more.
void arrumaEnviados(const Configuracao &configuracao, Painel &painel, const QString &nome,
                    const OrigemRecebido &origem, EstadoSincronia *estado, const QDateTime &agora)
{
    if (!origem.momento.isValid())
        return;
    if (!origem.arquivo.isEmpty() &&
        origem.arquivo.startsWith(CaminhoEnviado(configuracao, nome) + u'.'))
        ConfirmaEnviado(configuracao, painel, origem.arquivo, nome);
    PodaEnviados(configuracao, painel, nome, origem.momento, agora);
    const int dias = configuracao.diasRecebidos();
    if (dias <= 0)
        return;
    if (!estado)
        return;
    try {
        estado->poda(agora.toUTC().addDays(-dias));
    } catch (const Erro &e) {
        painel.adicionaLog(u"O estado da sincronização não pôde ser gravado: "_s + e.mensagem());
    }
}

// The three steps in one host transaction, with the transaction rules of the run. The file the
// tablet started from (`origem`) and what was agreed with it since tell what the agent changed;
// after a run that went to its end, the files sent are put in order (arrumaEnviados).
Resultado importaArquivo(TDM &dm, Painel &painel, const QString &cns, const QString &nome,
                         const OrigemRecebido &origem, const QSet<QString> &acrescentadas,
                         const Relogio &relogio, Execucao *execucao)
{
    Importacao imp(dm, painel, cns, relogio);
    imp.colunasAcrescentadas = acrescentadas;
    // What the host keeps of the run, into its history.
    const auto anota = [&](const Contagens &contagens) {
        if (execucao) {
            execucao->contagens = contagens;
            execucao->separados = imp.registrosSeparados;
            execucao->gravados = imp.gravados;
        }
    };
    std::optional<BaseEnviada> base;
    std::unique_ptr<EstadoSincronia> estado;
    std::optional<TravaGravacao> gravacao;
    try {
        if (dm.IBTransaction.inTransaction())
            dm.IBTransaction.rollback();
        // Before the transaction starts: it then sees what another integrator's import wrote.
        gravacao.emplace(dm, EsperaGravacao);
        dm.IBTransaction.startTransaction();
        painel.limpaLog();
        if (origem.avisa)
            painel.adicionaLog(origem.descricao);
        base.emplace(origem.arquivo, painel);
        if (base->existe())
            imp.base = &*base;
        imp.momentoBase = origem.momento;
        estado = abreEstado(dm.configuracao(), painel);
        imp.estado = estado.get();

        Redefine(dm.FDQCondSaude, {u"select * from pessoasCondSaude where codigo = :pcodigo"_s});
        try {
            dm.FDQCondSaude.prepare();
        } catch (const Erro &e) {
            throw Erro(ErroNoRegistro(u"ao ler as condições de saúde do tablet"_s, e.mensagem()));
        }

        ImportaPessoas(imp);
        imp.confirmaHost();

        ImportaDomicilios(imp);
        imp.confirmaHost();

        ImportaVisitas(imp);
        if (imp.contagens.jaRecebidos > 0)
            painel.adicionaLog(
                u"%1 registro(s) deste tablet já tinham sido recebidos e não mudaram desde então: "
                u"o Quelo ficou como está."_s.arg(imp.contagens.jaRecebidos));
        anota(imp.contagens);
        arrumaEnviados(dm.configuracao(), painel, nome, origem, imp.estado, relogio());
        if (imp.separados > 0)
            return Resultado::comSeparados(imp.separados);
        return Resultado::sucesso();
    } catch (const std::exception &e) {
        QString resultado = MensagemDoErro(e);
        dm.IBQuery1.close();
        try {
            if (dm.IBTransaction.inTransaction())
                dm.IBTransaction.rollbackRetaining();
        } catch (const Erro &falha) {
            resultado += u"\nA transação não pôde ser desfeita: "_s + falha.mensagem();
        }
        // Numbers already written back belong to visits the host keeps.
        try {
            imp.gravaMobile();
        } catch (const Erro &) {
            // Those visits are found as already recorded by the next run.
        }
        anota(imp.confirmadas);
        return Resultado::falha(resultado);
    }
}

Resultado recebe(TDM &dm, Painel &painel, const QString &cns, ConferenciaRemota *conferencia,
                 RegistroExecucao &registro, bool avulsa, const Relogio &relogio)
{
    // A wrong FTP setting ends the run before it touches anything.
    LeOpcoesFtp(dm.configuracao());
    dm.ConfiguraConexoes();
    // A single import takes the agent's turn itself (the batch run holds it for him).
    std::optional<TravaAgente> turno;
    if (avulsa) {
        turno.emplace(dm, cns);
        if (!turno->obtida())
            return Resultado::falha(TravaAgente::textoOcupadoAvulso(cns));
    }
    const QString nome = NomeArquivoMobile(dm, cns);
    const QString local = dm.FDConnection1.param(u"Database"_s);

    Execucao &execucao = registro.execucao();
    CarimboRemoto carimbo;
    QElapsedTimer cronometro;
    cronometro.start();
    const Resultado baixado = BaixaArquivoMobile(dm, painel, cns, conferencia, &carimbo);
    dm.tempos.download = cronometro.restart();
    if (!baixado.ok())
        return baixado;
    execucao.tamanhoArquivo = carimbo.tamanho;
    // A file the program sent itself (even one whose upload's outcome it never learned) is no
    // work of the agent's.
    execucao.trabalhoNovo = !IgualAUmEnviado(dm.configuracao(), nome, local);
    const OrigemRecebido origem = EscolheOrigem(dm.configuracao(), dm.FDConnection1, nome);
    // A server that does not tell the file's time: the work was there by this run.
    execucao.arquivoModificado =
        carimbo.modificado.isValid() ? carimbo.modificado.toLocalTime() : execucao.inicio;

    QString copia;
    try {
        copia = guardaRecebido(dm.configuracao(), local, cns, nome, relogio(), origem.arquivo);
        execucao.copia = QFileInfo(copia).fileName();
    } catch (const Erro &e) {
        return Resultado::falha(e.mensagem());
    }
    // The batch run prunes the folder once for all its agents.
    if (avulsa)
        LimpaRecebidos(dm.configuracao(), painel, relogio());

    const Resultado resultado =
        ImportaArquivoRecebido(dm, painel, cns, nome, relogio, QString(), &execucao, &origem);
    dm.tempos.importacao = cronometro.elapsed();
    // What the server holds now is received: a single export may replace it.
    if (resultado.concluido()) {
        if (std::unique_ptr<EstadoSincronia> estado = abreEstado(dm.configuracao(), painel)) {
            try {
                estado->gravaRecebido(
                    cns, {carimbo.tamanho, carimbo.modificado.toUTC(), HashDoArquivo(copia)});
            } catch (const Erro &e) {
                painel.adicionaLog(u"O estado da sincronização não pôde ser gravado: "_s +
                                   e.mensagem());
            }
        }
    }
    return resultado;
}

} // namespace

Resultado ImportaDoMobile(TDM &dm, Painel &painel, const QString &cns)
{
    const OperacaoEmAndamento marca(u"importação"_s, OperacaoEmAndamento::Alcance::Pasta);
    return ImportaDoMobile(dm, painel, cns, marca, RelogioDoSistema);
}

Resultado ImportaDoMobile(TDM &dm, Painel &painel, const QString &cns, const OperacaoEmAndamento &,
                          const Relogio &relogio, ConferenciaRemota *conferencia)
{
    // A setting it cannot use ends the run before it touches anything, the history included.
    dm.configuracao().exigeValida();
    // The history orders every run, the window's and the command line's too, by the machine's
    // clock.
    RegistroExecucao registro(dm.configuracao(), painel, TipoExecucao::Recebimento, cns);
    // The batch run (the one with a check of its downloads) holds the agent's turn itself.
    return registro.registra([&] {
        return recebe(dm, painel, cns, conferencia, registro, conferencia == nullptr, relogio);
    });
}

namespace {

Resultado reimporta(TDM &dm, Painel &painel, const QString &cns, const QString &arquivo,
                    RegistroExecucao &registro, const Relogio &relogio)
{
    if (!QFileInfo(arquivo).isFile())
        return Resultado::falha(u"Arquivo não encontrado: %1"_s.arg(arquivo));
    Execucao &execucao = registro.execucao();
    execucao.tamanhoArquivo = QFileInfo(arquivo).size();
    dm.ConfiguraConexoes();
    const TravaAgente turno(dm, cns);
    if (!turno.obtida())
        return Resultado::falha(TravaAgente::textoOcupadoAvulso(cns));
    const QString nome = NomeArquivoMobile(dm, cns);
    const QString local = dm.FDConnection1.param(u"Database"_s);

    // Over the received file, as a download would be: the run writes the visit numbers into
    // it, and the file the operator named stays as it was.
    dm.FDConnection1.close();
    if (QFileInfo(arquivo).canonicalFilePath() != QFileInfo(local).canonicalFilePath()) {
        QFile::remove(local);
        QFile origem(arquivo);
        if (!origem.copy(local)) {
            const QString motivo = MotivoGravacao(origem.errorString(), local, origem.size());
            MobileConnection::criaVazioSeFaltar(local);
            dm.FDConnection1.open();
            return Resultado::falha(
                u"Não foi possível ler o arquivo %1: %2"_s.arg(arquivo, motivo));
        }
        TornaPrivado(local);
    }
    // A copy of Recebidos is kept already, with what the tablet had been sent then; any other
    // file is kept as a download is, and compared with the last file sent.
    QString enviado;
    if (EhCopiaRecebida(dm.configuracao(), arquivo)) {
        execucao.copia = QFileInfo(arquivo).fileName();
        if (QFileInfo::exists(EnviadoDaCopia(arquivo)))
            enviado = EnviadoDaCopia(arquivo);
    } else {
        try {
            execucao.copia =
                QFileInfo(guardaRecebido(dm.configuracao(), local, cns, nome, relogio()))
                    .fileName();
        } catch (const Erro &e) {
            dm.FDConnection1.open();
            return Resultado::falha(e.mensagem());
        }
        LimpaRecebidos(dm.configuracao(), painel, relogio());
    }
    dm.FDConnection1.open();

    return ImportaArquivoRecebido(dm, painel, cns, nome, relogio, enviado, &execucao);
}

} // namespace

Resultado ImportaArquivo(TDM &dm, Painel &painel, const QString &cns, const QString &arquivo)
{
    const OperacaoEmAndamento marca(u"importação"_s, OperacaoEmAndamento::Alcance::Pasta);
    return ImportaArquivo(dm, painel, cns, arquivo, marca, RelogioDoSistema);
}

Resultado ImportaArquivo(TDM &dm, Painel &painel, const QString &cns, const QString &arquivo,
                         const OperacaoEmAndamento &, const Relogio &relogio)
{
    dm.configuracao().exigeValida();
    // The history orders every run, the window's and the command line's too, by the machine's
    // clock.
    RegistroExecucao registro(dm.configuracao(), painel, TipoExecucao::Recebimento, cns);
    return registro.registra(
        [&] { return reimporta(dm, painel, cns, arquivo, registro, relogio); });
}

Resultado ImportaArquivoRecebido(TDM &dm, Painel &painel, const QString &cns, const QString &nome,
                                 const Relogio &relogio, const QString &enviado, Execucao *execucao,
                                 const OrigemRecebido *origemDada)
{
    const OrigemRecebido origem =
        origemDada ? *origemDada
                   : EscolheOrigem(dm.configuracao(), dm.FDConnection1, nome, enviado);
    if (execucao)
        execucao->origem = origem.descricao;
    painel.setPosicaoTransferencia(QString());
    // The file comes from outside: one that is no mobile database ends the run here, before
    // the host is touched.
    QSet<QString> acrescentadas;
    try {
        acrescentadas = AtualizaEstruturaMobile(dm);
    } catch (const Erro &e) {
        return Resultado::falha(
            u"O arquivo recebido %1 não é um banco de dados do tablet que se possa importar: %2"_s
                .arg(nome, e.mensagem()));
    }

    return importaArquivo(dm, painel, cns, nome, origem, acrescentadas, relogio, execucao);
}
