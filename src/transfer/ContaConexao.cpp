#include "transfer/ContaConexao.h"

#include "base/Criptografia.h"
#include "base/Ini.h"

namespace {

const QString Secao = QStringLiteral("Tablets");

} // namespace

void GravaContaFtp(const Configuracao &configuracao, const QString &usuario, const QString &senha,
                   const QString &host)
{
    // All three or none: a refused value must not leave the account half changed.
    GravaIni(configuracao.arquivoConfig(), {{Secao, QStringLiteral("User"), usuario},
                                            {Secao, QStringLiteral("Password"),
                                             SenhaParaIni(senha, configuracao.chaveCriptografia())},
                                            {Secao, QStringLiteral("Host"), host}});
}

ContaFtp LeContaFtp(const Configuracao &configuracao)
{
    const QString arquivo = configuracao.arquivoConfig();
    const QString chave = configuracao.chaveCriptografia();
    const ContaFtp padrao = configuracao.contaFtpPadrao();
    // The default password is taken in the stored (scrambled) form, like a stored value.
    const QString senhaGuardada =
        LeIni(arquivo, Secao, QStringLiteral("Password"), CriptografaIni(padrao.senha, chave));
    return {LeIni(arquivo, Secao, QStringLiteral("User"), padrao.usuario),
            CriptografaIni(senhaGuardada, chave),
            LeIni(arquivo, Secao, QStringLiteral("Host"), padrao.host)};
}
