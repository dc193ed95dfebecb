#include "db/ChaveNome.h"

quint32 ChaveNome(QStringView nome)
{
    // FNV-1a over the names in lower case; never 0 for an ASCII name.
    quint32 chave = 2166136261u;
    for (const QChar c : nome) {
        char16_t u = c.unicode();
        if (u >= 0x80)
            return 0;
        if (u >= u'A' && u <= u'Z')
            u = static_cast<char16_t>(u + (u'a' - u'A'));
        chave = (chave ^ u) * 16777619u;
    }
    return chave | 1u;
}

qsizetype ProcuraNome(const QStringList &nomes, const QList<quint32> &chaves, QStringView nome)
{
    const quint32 chave = ChaveNome(nome);
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        // Written the same way is the usual case, and the cheapest to tell.
        if (ChavesCombinam(chave, chaves.at(i)) &&
            (nomes.at(i) == nome || nomes.at(i).compare(nome, Qt::CaseInsensitive) == 0))
            return i;
    }
    return -1;
}
