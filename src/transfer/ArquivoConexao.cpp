/*
 * Builds the accounts file that the tablets read and uploads it to the FTP server.
 * GravaArquivoConexao gathers and checks all the values before a single write, so a refused
 * account leaves the existing file untouched. PublicaArquivoConexao calls it after its own checks,
 * then closes the mobile database, sends the file through a temporary name and reopens the
 * database if it was open. Errors up to the login are raised, while a failed upload is logged,
 * shown and returned as false.
 */
#include "transfer/ArquivoConexao.h"

#include "base/Criptografia.h"
#include "base/Erro.h"
#include "base/Ini.h"
#include "context/Configuracao.h"
#include "context/DM.h"
#include "context/Painel.h"
#include "transfer/EnvioSubstituindo.h"
#include "transfer/FtpClient.h"

#include <QDir>

namespace {

const QString NomeArquivo = QStringLiteral("TabletsConexao.txt");

// Names the section to correct and adds the user when there is one, as in "Tablet2 (usuário ana)".
QString senhaRecusada(const QString &conta, const QString &usuario)
{
    const QString qual =
        usuario.isEmpty() ? conta : QStringLiteral("%1 (usuário %2)").arg(conta, usuario);
    return QStringLiteral("A senha da conta %1 do Implantacao.ini não pode ir para o arquivo de "
                          "conexão dos tablets: nele ela ficaria com caracteres que os tablets "
                          "não conseguem ler. Escolha outra senha para essa conta. Nada foi "
                          "gravado nem enviado.")
        .arg(qual);
}

// A file of blank accounts would leave every tablet unable to log in, and say nothing.
void exigeUmaConta(const QList<ContaFtp> &contas)
{
    // One account with a user is enough; blank ones beside it are still written, which keeps the
    // numbering of the sections.
    for (const ContaFtp &c : contas) {
        if (!c.usuario.isEmpty())
            return;
    }
    throw Erro(QStringLiteral(
        "Não há nenhuma conta de tablet no Implantacao.ini ([Tablet1] a [Tablet4] e [FtpPadrao], "
        "cada uma com User, Host e a senha gravada pelo comando senha): o arquivo de conexão "
        "sairia sem contas e os tablets não conseguiriam entrar no FTP. Nada foi gravado nem "
        "enviado."));
}

} // namespace

QString GravaArquivoConexao(const Configuracao &configuracao)
{
    const QString arquivo = QDir(configuracao.pasta()).filePath(NomeArquivo);
    QList<ContaFtp> contas = configuracao.contasTablets();
    QStringList nomes;
    // Runs parallel to contas, so index i names the same account in both lists: with four tablet
    // accounts, index 4 is FtpPadrao and is written as Conexao5.
    for (qsizetype i = 1; i <= contas.size(); ++i)
        nomes << QStringLiteral("Tablet%1").arg(i);
    contas.append(configuracao.contaFtpPadrao());
    nomes << QStringLiteral("FtpPadrao");
    exigeUmaConta(contas);
    const QString chave = configuracao.chaveCriptografia();

    QList<ValorIni> valores;
    for (qsizetype i = 0; i < contas.size(); ++i) {
        // The tablets unscramble with the plain scrambler and read the value as it stands.
        const QString senha = Criptografa(contas[i].senha, chave);
        // Checked on the scrambled text, because that is what the file holds; an acceptable plain
        // password can still fail here.
        if (!ValorIniLiteral(senha))
            throw Erro(senhaRecusada(nomes[i], contas[i].usuario));
        const QString n = QString::number(i + 1);
        const QString secao = QStringLiteral("Conexao") + n;
        valores.append({secao, QStringLiteral("User") + n, contas[i].usuario});
        valores.append({secao, QStringLiteral("Password") + n, senha});
        valores.append({secao, QStringLiteral("Host") + n, contas[i].host});
    }
    GravaIni(arquivo, valores);
    return arquivo;
}

bool PublicaArquivoConexao(TDM &dm, Painel &painel)
{
    // connect would refuse as well, but only after the file was rewritten and the mobile database
    // closed.
    FtpClient::recusaSeEmAndamento();
    // A setting it cannot use ends the command before the file is written; the host database
    // is not used.
    dm.configuracao().exigeValida(Configuracao::Verificacao::SemBancoHost);
    const OpcoesFtp opcoes = LeOpcoesFtp(dm.configuracao());
    const QString arquivo = GravaArquivoConexao(dm.configuracao());
    // Opened again afterwards only if it was open: the command line has no mobile database.
    const bool mobileAberto = dm.FDConnection1.connected();
    dm.FDConnection1.close();

    painel.setPosicaoTransferencia(QStringLiteral("Conectando site FTP"));
    FtpClient ftp(painel, opcoes);
    // Outside the try on purpose: a failed login raises to the caller instead of returning false.
    ftp.connect(painel.contaFtp());
    bool enviado = true;
    try {
        painel.setPosicaoTransferencia(QStringLiteral("Copiando arquivo para FTP"));
        ftp.changeDir(QStringLiteral("downloads"), FtpClient::SeFaltar::Cria);
        ftp.lembraTamanhoArquivoLocal(arquivo);
        // No condition is passed, so the server's copy is replaced without asking.
        EnviaSubstituindo(ftp, arquivo, NomeArquivo);
    } catch (const std::exception &e) {
        painel.adicionaLog(MensagemDoErro(e));
        painel.mensagem(QStringLiteral("Problemas ao enviar arquivo de senhas!"), QString(),
                        Painel::Icone::Erro);
        enviado = false;
    }
    // Reached after success and failure alike; it also releases the program-wide session mark that
    // would block the next transfer.
    ftp.quit();

    if (mobileAberto)
        dm.FDConnection1.open();
    return enviado;
}
