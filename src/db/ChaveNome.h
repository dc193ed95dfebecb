#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Names of parameters and columns match without regard to case, and a loop looks the same
// names up row after row: comparing a number first spares comparing most texts. Names equal
// without regard to case have the same key. A name with anything but ASCII has key 0, which
// is compared in full with every name (case folding outside ASCII can make such a name equal
// to an ASCII one: the Kelvin sign is a "k").
quint32 ChaveNome(QStringView nome);

// Whether names of these keys may be equal: only then are the names compared.
inline bool ChavesCombinam(quint32 a, quint32 b)
{
    return a == b || a == 0 || b == 0;
}

// The position of the first of `nomes` equal to `nome` without regard to case, or -1;
// `chaves` holds ChaveNome of each of `nomes`.
qsizetype ProcuraNome(const QStringList &nomes, const QList<quint32> &chaves, QStringView nome);

// The column names of a result, each name found at once through a table of their keys: a
// loop reads many columns of each row by name.
class IndiceNomes
{
public:
    void monta(const QStringList &nomes);
    void limpa();
    // What ProcuraNome(nomes, ...) gives, `nomes` being those given to monta.
    qsizetype procura(const QStringList &nomes, QStringView nome) const;

private:
    QList<quint32> m_chaves;
    // Per slot the position + 1 of the first name of a key (0: free), probed in order from the
    // key's own slot. Empty when some name has key 0: then every look-up goes name by name.
    QList<int> m_tabela;
};
