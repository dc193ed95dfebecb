#include "transfer/TransferenciaMobile.h"

#include "base/Erro.h"
#include "context/DM.h"
#include "context/Painel.h"
#include "mobile/ArquivoEnviado.h"
#include "mobile/GeracaoMobile.h"
#include "mobile/NomeArquivo.h"
#include "transfer/ConferenciaRemota.h"
#include "transfer/EnvioSubstituindo.h"
#include "transfer/FtpClient.h"
#include "transfer/TrabalhoNoServidor.h"
#include "transfer/TransferenciasLote.h"

#include <optional>

#include <QDateTime>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Sending makes the folders a fresh server lacks; receiving needs them there.
void entraNaPastaDosAgentes(FtpClient &ftp, FtpClient::SeFaltar seFaltar)
{
    ftp.changeDir(PastaDosAgentes, seFaltar);
}

void apagaArquivoLocal(const QString &arquivo)
{
    QFile f(arquivo);
    if (f.exists() && !f.remove())
        throw Erro(QStringLiteral("Não foi possível apagar o arquivo %1: %2")
                       .arg(arquivo, f.errorString()));
}

// Where no file arrived, an empty one stands in, so the connection and every later import
// still open on this path.
void reabreNoArquivoRecebido(MobileConnection &conexao, const QString &arquivo)
{
    MobileConnection::criaVazioSeFaltar(arquivo);
    conexao.open();
}

// An upload that failed after the login: the run's log keeps why (the result names no cause),
// the candidate goes unless it may have reached the server, and the operator is told.
Resultado falhaNoEnvio(Painel &painel, const QString &candidato, const QString &erro, bool incerto)
{
    painel.adicionaLog(erro);
    if (incerto && !candidato.isEmpty())
        painel.adicionaLog(QStringLiteral(
            "Não se sabe se o arquivo chegou ao servidor: a cópia dele fica guardada, e o "
            "próximo recebimento deste ACS dirá de qual arquivo o tablet partiu."));
    else
        DescartaCandidato(candidato);
    painel.mensagem(QStringLiteral("Problemas ao enviar Base de Dados!"), QString(),
                    Painel::Icone::Erro);
    return {Resultado::Tipo::FalhaEnvio, TextoFalhaEnvio};
}

// The batch run's upload, going on in the pool while the run exports the next agents; what
// it leaves (the result, the candidate, the message box) is done once it is concluded.
class EnvioNoLote : public ResultadoPendente
{
public:
    EnvioNoLote(TransferenciasLote &lote, TransferenciasLote::Pedido pedido,
                const Configuracao &configuracao, Painel &painel, const QString &candidato,
                const QString &nome)
        : m_lote(lote), m_pedido(std::move(pedido)), m_configuracao(configuracao), m_painel(painel),
          m_candidato(candidato), m_nome(nome)
    {}

    bool pronto() const override { return m_lote.pronto(m_pedido); }
    qint64 duracao() const override { return m_duracao; }

protected:
    Resultado espera() override
    {
        // The step the window waits on, while the next agents' exports are done.
        m_painel.setPosicaoTransferencia(QStringLiteral("Copiando arquivo para FTP"));
        const TransferenciasLote::Fim fim = m_lote.espera(m_pedido);
        m_painel.setPosicaoTransferencia(QString());
        m_duracao = fim.duracao;
        if (!fim.conectou) {
            DescartaCandidato(m_candidato);
            throw Erro(fim.erro);
        }
        if (!fim.erro.isEmpty())
            return falhaNoEnvio(m_painel, m_candidato, fim.erro, fim.incerto);
        if (!fim.substituido) {
            DescartaCandidato(m_candidato);
            return {Resultado::Tipo::TabletEnviouNovo, TextoTabletEnviouNovo};
        }
        try {
            ConfirmaEnviado(m_configuracao, m_painel, m_candidato, m_nome);
        } catch (const std::exception &e) {
            return falhaNoEnvio(m_painel, QString(), MensagemDoErro(e), false);
        }
        return Resultado::sucesso();
    }

private:
    TransferenciasLote &m_lote;
    TransferenciasLote::Pedido m_pedido;
    const Configuracao &m_configuracao;
    Painel &m_painel;
    QString m_candidato;
    QString m_nome;
    qint64 m_duracao = 0;
};

Resultado enviaNoLote(TDM &dm, Painel &painel, TransferenciasLote &lote, const QString &local,
                      const QString &nome, const QString &candidato,
                      const ConferenciaRemota &conferencia)
{
    painel.setPosicaoTransferencia(QStringLiteral("Conectando site FTP"));
    painel.setPosicaoTransferencia(QStringLiteral("Copiando arquivo para FTP"));
    std::optional<Resultado> resultado;
    try {
        // The template is filled again for the next agent while this file travels.
        const QString copia = lote.copiaParaEnvio(local, nome);
        resultado = Resultado::pendente(
            std::make_shared<EnvioNoLote>(lote, lote.envia(copia, nome, conferencia),
                                          dm.configuracao(), painel, candidato, nome));
    } catch (const Erro &e) {
        resultado = falhaNoEnvio(painel, candidato, e.mensagem(), false);
    }
    if (!dm.FDConnection1.connected())
        dm.FDConnection1.open();
    painel.setPosicaoTransferencia(QString());
    return *resultado;
}

// The batch run's download, most often started while the agents before were imported.
Resultado baixaNoLote(TDM &dm, Painel &painel, TransferenciasLote &lote, const QString &nome,
                      const QString &local, ConferenciaRemota &conferencia, CarimboRemoto *baixado)
{
    painel.setPosicaoTransferencia(QStringLiteral("Conectando site FTP"));
    const TransferenciasLote::Fim fim = lote.baixa(nome, local);
    if (!fim.conectou)
        throw Erro(fim.erro);
    painel.setPosicaoTransferencia(QStringLiteral("Baixando arquivo do FTP"));
    // Noted as it was before the download: a file replaced since counts as changed.
    if (fim.carimbo.tamanho >= 0) {
        conferencia.anota(nome, fim.carimbo);
        if (baixado)
            *baixado = fim.carimbo;
    }
    Resultado resultado = Resultado::sucesso();
    if (!fim.erro.isEmpty()) {
        painel.adicionaLog(fim.erro);
        resultado = Resultado::falha(QStringLiteral("Problemas ao baixar Base de Dados! ") + nome);
    }
    reabreNoArquivoRecebido(dm.FDConnection1, local);
    return resultado;
}

} // namespace

Resultado EnviaArquivoMobile(TDM &dm, Painel &painel, const QString &cns,
                             const ConferenciaRemota *conferencia)
{
    // The batch run's own sessions are under way; nobody else's may be.
    if (!conferencia || !conferencia->transferencias())
        FtpClient::recusaSeEmAndamento();
    const QString nome = NomeArquivoMobile(dm, cns);
    const QString local = dm.FDConnection1.param(QStringLiteral("Database"));
    const std::optional<Geracao> geracao =
        dm.FDConnection1.connected() ? LeGeracao(dm.FDConnection1) : std::nullopt;
    // Closed, the file is complete and nobody writes to it while it travels.
    dm.FDConnection1.close();
    // Kept before it travels: should the program never learn how the upload ended, a tablet
    // may still start from it. A file without a stamp (not made by the export) is kept too, as
    // the last one sent once it arrived.
    const QDateTime agora = QDateTime::currentDateTimeUtc();
    const Geracao guardada =
        geracao ? *geracao
                : Geracao{u"sem-marca-"_s + agora.toString(u"yyyyMMddTHHmmsszzz"_s), agora};
    const QString candidato = GuardaCandidato(dm.configuracao(), painel, local, nome, guardada);
    if (TransferenciasLote *lote = conferencia ? conferencia->transferencias() : nullptr)
        return enviaNoLote(dm, painel, *lote, local, nome, candidato, *conferencia);

    painel.setPosicaoTransferencia(QStringLiteral("Conectando site FTP"));
    FtpClient ftp(painel, LeOpcoesFtp(dm.configuracao()));
    try {
        ftp.connect(painel.contaFtp());
    } catch (const std::exception &) {
        DescartaCandidato(candidato);
        throw;
    }
    Resultado resultado = Resultado::sucesso();
    bool incerto = false;
    bool mantido = false;
    // A single export checks the server's file as the batch run does: work the tablet sent
    // that nobody received is never replaced.
    const bool avulsa = conferencia == nullptr;
    ConferenciaRemota propria;
    const ConferenciaRemota &confere = avulsa ? propria : *conferencia;
    const QString textoMantido = avulsa ? TextoTrabalhoNaoRecebido : TextoTabletEnviouNovo;
    try {
        painel.setPosicaoTransferencia(QStringLiteral("Copiando arquivo para FTP"));
        entraNaPastaDosAgentes(ftp, FtpClient::SeFaltar::Cria);
        ftp.lembraTamanhoArquivoLocal(local);
        // A file the tablet replaced since it was looked at (in a batch run, since this run
        // downloaded it) holds work not received yet: it stays, and the next run receives it.
        mantido =
            (avulsa && TrabalhoPorReceber(ftp, dm.configuracao(), painel, cns, nome, propria)) ||
            !EnviaSubstituindo(
                ftp, local, nome, [&] { return confere.podeSubstituir(ftp, nome); }, &incerto);
        if (mantido) {
            resultado = {Resultado::Tipo::TabletEnviouNovo, textoMantido};
            DescartaCandidato(candidato);
        } else {
            ConfirmaEnviado(dm.configuracao(), painel, candidato, nome);
        }
    } catch (const std::exception &e) {
        resultado = falhaNoEnvio(painel, candidato, MensagemDoErro(e), incerto);
    }
    ftp.quit();
    if (mantido && avulsa)
        painel.mensagem(TextoTrabalhoNaoRecebido, QString(), Painel::Icone::Aviso);

    if (!dm.FDConnection1.connected())
        dm.FDConnection1.open();
    painel.setPosicaoTransferencia(QString());
    return resultado;
}

Resultado BaixaArquivoMobile(TDM &dm, Painel &painel, const QString &cns,
                             ConferenciaRemota *conferencia, CarimboRemoto *baixado)
{
    TransferenciasLote *lote = conferencia ? conferencia->transferencias() : nullptr;
    if (!lote)
        FtpClient::recusaSeEmAndamento();
    const QString nome = NomeArquivoMobile(dm, cns);
    const QString local = dm.FDConnection1.param(QStringLiteral("Database"));
    dm.FDConnection1.close();
    if (lote)
        return baixaNoLote(dm, painel, *lote, nome, local, *conferencia, baixado);

    painel.setPosicaoTransferencia(QStringLiteral("Conectando site FTP"));
    FtpClient ftp(painel, LeOpcoesFtp(dm.configuracao()));
    ftp.connect(painel.contaFtp());
    Resultado resultado = Resultado::sucesso();
    try {
        painel.setPosicaoTransferencia(QStringLiteral("Baixando arquivo do FTP"));
        entraNaPastaDosAgentes(ftp, FtpClient::SeFaltar::Falha);
        apagaArquivoLocal(local);
        // A server that does not tell the time still gives the file.
        const CarimboRemoto carimbo = ftp.carimbo(nome);
        ftp.lembraTamanho(carimbo.tamanho);
        // Noted before the download: a file replaced in between then counts as changed.
        if (conferencia)
            conferencia->anota(nome, carimbo);
        if (baixado)
            *baixado = carimbo;
        ftp.get(nome, local, carimbo.tamanho);
    } catch (const std::exception &e) {
        painel.adicionaLog(MensagemDoErro(e));
        resultado = Resultado::falha(QStringLiteral("Problemas ao baixar Base de Dados! ") + nome);
    }
    ftp.quit();

    reabreNoArquivoRecebido(dm.FDConnection1, local);
    return resultado;
}
