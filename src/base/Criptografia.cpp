#include "base/Criptografia.h"

#include "base/Erro.h"
#include "base/Windows1252.h"

using namespace Qt::StringLiterals;

namespace {

void confereChave(const QString &chave)
{
    if (chave.isEmpty())
        throw Erro(u"A chave de criptografia não pode ser vazia."_s);
}

char16_t misturado(const QString &texto, qsizetype i, const QString &chave)
{
    return static_cast<char16_t>(texto[i].unicode() ^ chave[i % chave.size()].unicode());
}

// What no value of an INI file can hold.
bool foraDoIni(char16_t c)
{
    return c == u'\0' || c == u'\r' || c == u'\n' || !cabeEmWindows1252(QChar(c));
}

} // namespace

QString Criptografa(const QString &texto, const QString &chave)
{
    confereChave(chave);
    QString resultado = texto;
    for (qsizetype i = 0; i < resultado.size(); ++i) {
        const char16_t m = misturado(texto, i, chave);
        // A character equal to its key character would become NUL: it is kept instead,
        // which still undoes itself on the second pass.
        if (m != 0)
            resultado[i] = QChar(m);
    }
    return resultado;
}

QString CriptografaIni(const QString &texto, const QString &chave)
{
    confereChave(chave);
    QString resultado = texto;
    for (qsizetype i = 0; i < resultado.size(); ++i) {
        const char16_t m = misturado(texto, i, chave);
        // Both members of the pair are tested, so the second pass decides as the first did.
        if (!foraDoIni(texto[i].unicode()) && !foraDoIni(m))
            resultado[i] = QChar(m);
    }
    return resultado;
}

QString SenhaParaIni(const QString &senha, const QString &chave)
{
    for (const QChar c : senha) {
        if (foraDoIni(c.unicode()))
            throw Erro(u"A senha tem caracteres que o arquivo de configuração não guarda "
                       u"(quebra de linha, caractere nulo ou símbolos fora do alfabeto latino). "
                       u"Escolha outra senha."_s);
    }
    return CriptografaIni(senha, chave);
}
