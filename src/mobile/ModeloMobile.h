#pragma once

#include <QString>

// The SQL that makes a template mobile database at the current schema version, as built
// into the program.
QString ScriptModeloMobile();

// Creates a new template mobile database at `caminho`. Refuses a path where a file
// already is (a template or an agent's file is never overwritten); a failure leaves no
// file behind. Raises Erro.
void CriaModeloMobile(const QString &caminho);
