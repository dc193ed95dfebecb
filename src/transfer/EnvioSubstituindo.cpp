#include "transfer/EnvioSubstituindo.h"

#include "base/Erro.h"
#include "transfer/FtpClient.h"

#include <QString>

namespace {

// Long enough for a server that is there; a cleanup need not wait on one that is gone.
constexpr int esperaReconexao = 20;

void apagaSemFalhar(FtpClient &ftp, const QString &nome)
{
    try {
        ftp.reconnect(esperaReconexao);
        ftp.remove(nome);
    } catch (const Erro &) {
        // The error that brought us here is the one to report.
    }
}

} // namespace

QString NomeTemporarioEnvio(const QString &nome)
{
    return nome + QStringLiteral(".enviando");
}

bool EnviaSubstituindo(FtpClient &ftp, const QString &arquivoLocal, const QString &nome,
                       const std::function<bool()> &podeSubstituir, bool *incerto)
{
    if (incerto)
        *incerto = false;
    const QString temporario = NomeTemporarioEnvio(nome);
    try {
        ftp.put(arquivoLocal, temporario);
        // Asked as late as possible: the rename follows at once.
        if (podeSubstituir && !podeSubstituir()) {
            ftp.remove(temporario);
            return false;
        }
    } catch (const Erro &) {
        apagaSemFalhar(ftp, temporario);
        throw;
    }
    try {
        ftp.rename(temporario, nome);
        return true;
    } catch (const Erro &recusa) {
        // Only a server that answered no may have the old file deleted to make room; a
        // connection that broke at the rename leaves the old file (or, renamed before the
        // break, the new one) in place, and the temporary one goes.
        if (!ftp.connected()) {
            if (incerto)
                *incerto = true;
            apagaSemFalhar(ftp, temporario);
            throw;
        }
        try {
            ftp.remove(nome);
        } catch (const Erro &) {
            // Nothing to make room for (or no right to): the old file stays as it was.
            apagaSemFalhar(ftp, temporario);
            throw recusa;
        }
    }
    // The old file is gone; should this rename fail too, the complete new file is kept under
    // the temporary name rather than lost.
    try {
        ftp.rename(temporario, nome);
    } catch (const Erro &) {
        if (incerto)
            *incerto = !ftp.connected();
        throw;
    }
    return true;
}
