#pragma once

#include <QString>

// How the host and the tablets store a flag: "Sim" for yes, "Não" for no.
QString TextoOpcao(bool marcada);
// Only the exact text "Sim" is yes; "sim", "S", empty and null are no.
bool OpcaoMarcada(const QString &texto);
