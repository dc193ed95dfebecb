#pragma once

#include <QString>

class Importacao;

// The codes and numbers the import gives the host rows it inserts. Each is the greatest one
// in the host plus one, as the run's transaction sees it at that moment, so rows inserted
// earlier in the run (and by anyone else meanwhile) count. Each is read from the greatest value
// already seen upward (TDM::maiores, kept from one import to the next), which finds the same
// greatest value without reading the whole table again, for every record or every agent. The
// first of the program on a host (or of a month) finds the greatest value by a few look-ups on
// the key's index, not by reading every row.

// The code of a new host person: the greatest `codigo` of pessoas plus one, 0 on an empty
// table. `usado` tells the sequence that the code was taken.
class CodigosPessoa
{
public:
    QString proximo(Importacao &imp);
    void usado(Importacao &imp, const QString &codigo);
};

// The number of a new home visit: year and month of the run's clock and the next five-digit
// sequence of that month, numbered as ProximoNumFaa numbers them. `usado` tells the sequence that
// the number was written; a number not used is given again to the next visit.
class NumerosFaa
{
public:
    QString proximo(Importacao &imp);
    void usado(Importacao &imp, const QString &numero);
    // `numero` was found taken (by the host's own users, who do not wait for an import): the
    // numbers given from now on come after it.
    void tomado(const QString &numero) { m_piso = numero; }

private:
    QString m_piso;
};
