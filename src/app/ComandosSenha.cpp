/*
 * Both commands check their arguments, read the password through LeSenhaDaEntrada, have it stored
 * by GravaContaFtp or GravaSenhaImplantacao, and then report where it went and which key scrambled
 * it. The arguments come first so that nobody types a password for a command that will be refused.
 * An Erro from reading or storing is printed and gives status 2.
 */
#include "app/ComandosSenha.h"

#include "app/LeSenha.h"
#include "base/Erro.h"
#include "context/Configuracao.h"
#include "context/SenhaImplantacao.h"
#include "transfer/ContaConexao.h"

#include <QDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

const QString UsoContaFtp =
    u"Uso: conta-ftp --usuario USUARIO --host HOST (a senha vem da entrada padrão)"_s;

// Which key scrambled it: the operator must know when the program's own default was used.
QString chaveUsada(const Configuracao &configuracao)
{
    return configuracao.temChavePropria()
               ? u"com a chave de [Criptografia] do Implantacao.ini"_s
               : u"com a chave padrão do programa (o Implantacao.ini não define [Criptografia] "
                 u"Chave)"_s;
}

} // namespace

int ComandoContaFtp(const Configuracao &configuracao, const QStringList &argumentos,
                    QTextStream &saida, QTextStream &erros, QIODevice *entrada)
{
    QString usuario;
    QString host;
    bool temUsuario = false;
    bool temHost = false;
    // Arguments are read in pairs, a name and its value, in either order.
    for (qsizetype i = 0; i < argumentos.size(); i += 2) {
        const QString &opcao = argumentos.at(i);
        const bool ehUsuario = opcao == u"--usuario";
        // Any word other than `--usuario` selects the host's flag here; the next test rejects an
        // unknown one before the flag is set.
        bool &visto = ehUsuario ? temUsuario : temHost;
        // Also refuses a repeated option and a name without its value: in `--usuario U --host`,
        // the second pair starts at 2 and index 3 is past the end.
        if ((!ehUsuario && opcao != u"--host") || visto || i + 1 >= argumentos.size()) {
            erros << UsoContaFtp << Qt::endl;
            return 2;
        }
        visto = true;
        (ehUsuario ? usuario : host) = argumentos.at(i + 1);
    }
    if (!temUsuario || !temHost) {
        erros << UsoContaFtp << Qt::endl;
        return 2;
    }
    // An option can be present with an empty value, as in `--host ""`, which the flags above do
    // not catch.
    if (usuario.isEmpty() || host.isEmpty()) {
        erros << "O usuário e o host do FTP não podem ficar vazios." << Qt::endl;
        return 2;
    }
    try {
        // The password is read while the arguments of this call are evaluated, so an error in
        // reading it leaves GravaContaFtp uncalled.
        GravaContaFtp(configuracao, usuario, LeSenhaDaEntrada(erros, entrada), host);
    } catch (const Erro &e) {
        erros << e.mensagem() << Qt::endl;
        return 2;
    }
    saida << "Conta do FTP gravada em " << QDir::toNativeSeparators(configuracao.arquivoConfig())
          << " (seção Tablets):\n"
          << "  usuário: " << usuario << '\n'
          << "  host: " << host << '\n'
          << "  senha: gravada embaralhada, " << chaveUsada(configuracao) << Qt::endl;
    return 0;
}

int ComandoSenha(const Configuracao &configuracao, const QStringList &argumentos,
                 QTextStream &saida, QTextStream &erros, QIODevice *entrada)
{
    if (argumentos.size() != 1) {
        erros << "Uso: senha SECAO (uma de: " << Configuracao::secoesComSenha().join(u", "_s)
              << "; a senha vem da entrada padrão)" << Qt::endl;
        return 2;
    }
    try {
        // The section is checked before the password is asked for.
        const QString secao = SecaoComSenha(argumentos.first());
        // From here on the name returned by SecaoComSenha is used, not the argument as typed.
        GravaSenhaImplantacao(configuracao, secao, LeSenhaDaEntrada(erros, entrada));
        saida << "Senha da seção " << secao << " gravada embaralhada em "
              << QDir::toNativeSeparators(configuracao.arquivoImplantacao()) << " (chave "
              << Configuracao::chaveSenha(secao) << "), " << chaveUsada(configuracao) << '.'
              << Qt::endl;
        return 0;
    } catch (const Erro &e) {
        erros << e.mensagem() << Qt::endl;
        return 2;
    }
}
