#include "base/Criptografia.h"

#include "base/Erro.h"

using namespace Qt::StringLiterals;

QString Criptografa(const QString &texto, const QString &chave)
{
    if (chave.isEmpty())
        throw Erro(u"A chave de criptografia não pode ser vazia."_s);
    QString resultado = texto;
    for (qsizetype i = 0; i < resultado.size(); ++i) {
        const auto misturado =
            static_cast<char16_t>(resultado[i].unicode() ^ chave[i % chave.size()].unicode());
        // A character equal to its key character would become NUL: it is kept instead,
        // which still undoes itself on the second pass.
        if (misturado != 0)
            resultado[i] = QChar(misturado);
    }
    return resultado;
}
