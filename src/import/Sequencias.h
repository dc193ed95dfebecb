#pragma once

#include <QString>

class Importacao;

// The codes and numbers the import gives the host rows it inserts. Each is the greatest one
// in the host plus one, as the run's transaction sees it at that moment, so rows inserted
// earlier in the run (and by anyone else meanwhile) count. The first of a run reads the
// whole table; later ones read only from the greatest value already seen upward, which finds
// the same greatest value without scanning everything again for every record.

// The code of a new host person: the greatest `codigo` of pessoas plus one, 0 on an empty
// table. `usado` tells the sequence that the code was taken.
class CodigosPessoa
{
public:
    QString proximo(Importacao &imp);
    void usado(const QString &codigo) { m_maior = codigo; }

private:
    QString m_maior;
};

// The number of a new home visit: year and month of today and the next five-digit sequence
// of that month (ProximoNumFaa). `usado` tells the sequence that the number was written; a
// number not used is given again to the next visit.
class NumerosFaa
{
public:
    QString proximo(Importacao &imp);
    void usado(const QString &numero) { m_maior = numero; }
    // `numero` was found taken (by the host's own users, who do not wait for an import): the
    // numbers given from now on come after it.
    void tomado(const QString &numero) { m_piso = numero; }

private:
    QString m_maior;
    QString m_prefixo;
    QString m_piso;
};
