/*
 * Writes a section's password, scrambled with the configured key, into the deployment file. The
 * section name is first matched, ignoring case, against the list Configuracao gives, and the
 * spelling found there is used from then on.
 */
#include "context/SenhaImplantacao.h"

#include "base/Criptografia.h"
#include "base/Erro.h"
#include "base/Ini.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QString SecaoComSenha(const QString &secao)
{
    const QStringList secoes = Configuracao::secoesComSenha();
    const auto nome = std::find_if(secoes.cbegin(), secoes.cend(), [&](const QString &s) {
        return s.compare(secao, Qt::CaseInsensitive) == 0;
    });
    if (nome == secoes.cend())
        throw Erro(
            u"A seção \"%1\" do Implantacao.ini não guarda senha. As que guardam são: %2."_s.arg(
                secao, secoes.join(u", "_s)));
    return *nome;
}

QString GravaSenhaImplantacao(const Configuracao &configuracao, const QString &secao,
                              const QString &senha)
{
    // Comes first so that an unknown section throws before anything is written.
    const QString nome = SecaoComSenha(secao);
    GravaIni(configuracao.arquivoImplantacao(), nome, Configuracao::chaveSenha(nome),
             SenhaParaIni(senha, configuracao.chaveCriptografia()));
    return nome;
}
