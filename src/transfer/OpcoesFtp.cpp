/*
 * Copies the FTP settings into one plain value and checks the TLS ones on the way, so that a wrong
 * setting fails here instead of in the middle of a session.
 */
#include "transfer/OpcoesFtp.h"

#include "base/Erro.h"

#include <QFile>

OpcoesFtp LeOpcoesFtp(const Configuracao &configuracao)
{
    OpcoesFtp opcoes;
    opcoes.passivo = configuracao.passivoFtp();
    opcoes.tempoLimite = configuracao.tempoLimiteFtp();
    opcoes.tls = configuracao.tlsFtp();
    // Without TLS the certificate settings are neither copied nor checked, so a wrong path left
    // there does not stop a plain FTP run.
    if (opcoes.tls == TlsFtp::Nao)
        return opcoes;
    opcoes.certificadoCA = configuracao.certificadoCaFtp();
    opcoes.chavePublica = configuracao.chavePublicaFtp();
    // Opened only to prove that it can be read; its contents are not examined here.
    if (!opcoes.certificadoCA.isEmpty()) {
        QFile arquivo(opcoes.certificadoCA);
        if (!arquivo.open(QIODevice::ReadOnly))
            throw Erro(QStringLiteral("Não foi possível ler o arquivo %1 de [Ftp] CertificadoCA do "
                                      "Implantacao.ini: %2")
                           .arg(opcoes.certificadoCA, arquivo.errorString()));
    }
    if (!opcoes.chavePublica.isEmpty() && !Configuracao::chavePublicaValida(opcoes.chavePublica))
        throw Erro(QStringLiteral("[Ftp] ChavePublica do Implantacao.ini não está na forma "
                                  "sha256//<44 caracteres em base64>: \"%1\"")
                       .arg(opcoes.chavePublica));
    return opcoes;
}
