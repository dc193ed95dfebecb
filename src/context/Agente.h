#pragma once

#include <optional>

#include <QList>
#include <QString>

class HostQuery;

// A community health agent as the host's professionals table holds him.
struct Agente
{
    QString codigo;
    QString nome;
    // The health-card number, which names his tablet file; may be empty.
    QString cns;
};

// Every row of `q` (open, with the columns codigo, nome and cns) as an agent; closes it.
QList<Agente> LeAgentes(HostQuery &q);

// The professional of code `codigo`, read on `q` in the caller's transaction; nothing when
// there is none. The code goes as a parameter of integer type: whatever is typed never
// becomes part of the statement, and a code that is no whole number raises Erro.
std::optional<Agente> LocalizaAgente(HostQuery &q, const QString &codigo);
