#pragma once

#include <QDateTime>
#include <QString>

struct Execucao;

// How the window shows what the run history keeps.

// dd/MM/yyyy HH:mm; empty for an invalid moment.
QString MomentoNaTela(const QDateTime &momento);
// "ok", or the text the run ended with, on one line.
QString ResultadoNaTela(const Execucao &execucao);
