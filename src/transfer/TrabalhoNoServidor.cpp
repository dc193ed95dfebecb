/*
 * Decides whether replacing an agent's file on the server would lose tablet work. The checks go
 * from cheap to costly: first the server's size and time against the last file received, then the
 * size against that file and the files sent, and only then a download to compare contents. A file
 * found to be known has its stamp noted for the check made before the upload; unreceived work and
 * a missing file leave no note.
 */
#include "transfer/TrabalhoNoServidor.h"

#include "base/ArquivoPrivado.h"
#include "base/Erro.h"
#include "context/Configuracao.h"
#include "context/Painel.h"
#include "mobile/ArquivoEnviado.h"
#include "mobile/EstadoSincronia.h"
#include "transfer/ConferenciaRemota.h"
#include "transfer/FtpClient.h"

#include <algorithm>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// An unreadable state is logged and treated as no record, so the check goes on with the sent files
// alone.
std::optional<EstadoSincronia::Recebido> ultimoRecebido(const Configuracao &configuracao,
                                                        Painel &painel, const QString &cns)
{
    try {
        EstadoSincronia estado(configuracao);
        estado.abre();
        return estado.ultimoRecebido(cns);
    } catch (const Erro &e) {
        painel.adicionaLog(
            u"O estado da sincronização não pôde ser lido (%1): o arquivo do "
            u"servidor é comparado só com os arquivos enviados."_s.arg(e.mensagem()));
        return std::nullopt;
    }
}

} // namespace

bool TrabalhoPorReceber(FtpClient &ftp, const Configuracao &configuracao, Painel &painel,
                        const QString &cns, const QString &nome, ConferenciaRemota &conferencia)
{
    CarimboRemoto carimbo;
    try {
        // A server that does not tell the time: the size alone then tells.
        carimbo = ftp.carimbo(nome);
    } catch (const Erro &) {
        // With the connection still up, the failure is taken as a missing file. A lost connection
        // says nothing about the file, so it goes to the caller.
        if (!ftp.connected())
            throw;
        // No file there: nothing to lose.
        return false;
    }

    const std::optional<EstadoSincronia::Recebido> recebido =
        ultimoRecebido(configuracao, painel, cns);
    // Two invalid times compare equal in Qt, so without isValid() a matching size alone would pass
    // as proof.
    if (recebido && recebido->tamanho == carimbo.tamanho && recebido->modificado.isValid() &&
        recebido->modificado == carimbo.modificado) {
        conferencia.anota(nome, carimbo);
        return false;
    }
    const QStringList enviados = ArquivosEnviados(configuracao, nome);
    // With 5000 bytes received and 5200 sent, a server file of 5100 must be new and needs no
    // download; one of 5200 may be the sent one and is compared.
    const bool mesmoTamanho =
        (recebido && recebido->tamanho == carimbo.tamanho) ||
        std::any_of(enviados.cbegin(), enviados.cend(), [&](const QString &enviado) {
            return QFileInfo(enviado).size() == carimbo.tamanho;
        });
    if (!mesmoTamanho)
        return true;

    // It holds people's health data like every agent file.
    const QString pasta = PastaEnviados(configuracao);
    CriaPastaPrivada(pasta);
    const QString baixado = QDir(pasta).filePath(nome + u".conferencia.tmp"_s);
    QFile::remove(baixado);
    ftp.lembraTamanho(carimbo.tamanho);
    try {
        ftp.get(nome, baixado, carimbo.tamanho);
    } catch (const Erro &) {
        QFile::remove(baixado);
        throw;
    }
    TornaPrivado(baixado);
    // A record without a hash proves nothing, so then only the sent files can match.
    const bool recebidoJa =
        (recebido && !recebido->hash.isEmpty() && HashDoArquivo(baixado) == recebido->hash) ||
        IgualAUmEnviado(configuracao, nome, baixado);
    QFile::remove(baixado);
    // This stamp was taken before the download, so a file replaced since then will differ from it.
    if (recebidoJa)
        conferencia.anota(nome, carimbo);
    return !recebidoJa;
}
