#pragma once

#include <QTextStream>

// Where a benchmark prints its figures: standard output, one stream for the whole program.
inline QTextStream &saida()
{
    static QTextStream s(stdout);
    return s;
}
