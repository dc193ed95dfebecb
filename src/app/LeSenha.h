#pragma once

#include <QString>

class QIODevice;
class QTextStream;

// The password a command stores comes from standard input, never from the command line, where
// other users of the machine could see it. At a terminal it is asked for on `avisos`, twice,
// and not shown; otherwise it is the first line of the input exactly as given, blanks
// included, only its line end ("\n" or "\r\n") removed. Throws Erro when no password comes:
// the input ends first, the operator gives up, the two typed differ, or it is empty.
// `entrada`, when given, stands for standard input as a pipe (tests run the commands in process).
QString LeSenhaDaEntrada(QTextStream &avisos, QIODevice *entrada = nullptr);
