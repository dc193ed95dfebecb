#include "transfer/ArquivoConexao.h"

#include "base/Criptografia.h"
#include "base/Ini.h"
#include "context/Configuracao.h"
#include "context/DM.h"
#include "context/Painel.h"
#include "transfer/EnvioSubstituindo.h"
#include "transfer/FtpClient.h"

#include <QDir>

namespace {

const QString NomeArquivo = QStringLiteral("TabletsConexao.txt");

} // namespace

QString GravaArquivoConexao(const Configuracao &configuracao)
{
    const QString arquivo = QDir(configuracao.pasta()).filePath(NomeArquivo);
    QList<ContaFtp> contas = configuracao.contasTablets();
    contas.append(configuracao.contaFtpPadrao());
    const QString chave = configuracao.chaveCriptografia();
    for (qsizetype i = 0; i < contas.size(); ++i) {
        const QString n = QString::number(i + 1);
        const QString secao = QStringLiteral("Conexao") + n;
        GravaIni(arquivo, secao, QStringLiteral("User") + n, contas[i].usuario);
        GravaIni(arquivo, secao, QStringLiteral("Password") + n,
                 Criptografa(contas[i].senha, chave));
        GravaIni(arquivo, secao, QStringLiteral("Host") + n, contas[i].host);
    }
    return arquivo;
}

bool PublicaArquivoConexao(TDM &dm, Painel &painel)
{
    FtpClient::recusaSeEmAndamento();
    const QString arquivo = GravaArquivoConexao(dm.configuracao());
    // Opened again afterwards only if it was open: the command line has no mobile database.
    const bool mobileAberto = dm.FDConnection1.connected();
    dm.FDConnection1.close();

    painel.setPosicaoTransferencia(QStringLiteral("Conectando site FTP"));
    FtpClient ftp(painel, modoPassivoFtp(dm.configuracao()));
    ftp.connect(painel.contaFtp());
    bool enviado = true;
    try {
        painel.setPosicaoTransferencia(QStringLiteral("Copiando arquivo para FTP"));
        ftp.changeDir(QStringLiteral("downloads"));
        ftp.lembraTamanhoArquivoLocal(arquivo);
        EnviaSubstituindo(ftp, arquivo, NomeArquivo);
    } catch (const std::exception &) {
        painel.mensagem(QStringLiteral("Problemas ao enviar arquivo de senhas!"), QString(),
                        Painel::Icone::Erro);
        enviado = false;
    }
    ftp.quit();

    if (mobileAberto)
        dm.FDConnection1.open();
    return enviado;
}
