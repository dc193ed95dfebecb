#pragma once

#include <QString>

// The marked agents with a card number, one a line: code|login|file name|name.
void ListaAgentesDemo(const QString &pasta);

// What the host database holds, one "key=value" a line: the rows of the tables the import
// writes, the audit lines by table and kind ("logs.Pessoas.I"), and the marked agents that may
// be sent ("recebido=<name>").
void ContaHostDemo(const QString &pasta);
