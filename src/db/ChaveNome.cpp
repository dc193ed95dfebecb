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

void IndiceNomes::monta(const QStringList &nomes)
{
    m_chaves.clear();
    m_tabela.clear();
    bool todas = true;
    for (const QString &n : nomes) {
        m_chaves.append(ChaveNome(n));
        todas = todas && m_chaves.constLast() != 0;
    }
    if (!todas || nomes.isEmpty())
        return;
    qsizetype tamanho = 8;
    while (tamanho < 2 * nomes.size())
        tamanho *= 2;
    m_tabela = QList<int>(tamanho, 0);
    const auto mascara = static_cast<quint32>(tamanho - 1);
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        const quint32 chave = m_chaves.at(i);
        for (quint32 s = chave & mascara;; s = (s + 1) & mascara) {
            int &e = m_tabela[s];
            if (e == 0) {
                e = static_cast<int>(i + 1);
                break;
            }
            // The first name of a key keeps the slot.
            if (m_chaves.at(e - 1) == chave)
                break;
        }
    }
}

void IndiceNomes::limpa()
{
    m_chaves.clear();
    m_tabela.clear();
}

qsizetype IndiceNomes::procura(const QStringList &nomes, QStringView nome) const
{
    const quint32 chave = ChaveNome(nome);
    if (chave != 0 && !m_tabela.isEmpty()) {
        const auto mascara = static_cast<quint32>(m_tabela.size() - 1);
        for (quint32 s = chave & mascara;; s = (s + 1) & mascara) {
            const int e = m_tabela.at(s);
            // Names equal without regard to case share their key: no slot of it, no such name.
            if (e == 0)
                return -1;
            if (m_chaves.at(e - 1) == chave) {
                const QString &outro = nomes.at(e - 1);
                if (outro == nome || outro.compare(nome, Qt::CaseInsensitive) == 0)
                    return e - 1;
                // Another name of the same key: the slow way tells.
                break;
            }
        }
    }
    return ProcuraNome(nomes, m_chaves, nome);
}
