#pragma once

#include <functional>
#include <optional>

#include <QString>

// Standard input as an operator types at it, for what must not show on the screen.

// Whether standard input is a terminal (a console), rather than a pipe or a file.
bool EntradaEhTerminal();

// Whether standard output is a terminal, rather than a pipe or a file (cron, a redirection).
bool SaidaEhTerminal();
// How many characters a line of the terminal of standard output holds; 0 when unknown.
int LarguraTerminal();

// Turns the echo off, runs `pergunta` (which shows the prompt: anything typed from then on is
// already hidden), and reads one line typed at the terminal, with the usual erasing keys; the
// line end is left out (the caller moves the cursor on). No value when the input ends (Ctrl+D,
// Ctrl+Z on an empty line) or the operator gives up (Ctrl+C) before the line does. The terminal
// is left as it was found, whichever way the line ends.
std::optional<QString> LeLinhaSemEco(const std::function<void()> &pergunta);
