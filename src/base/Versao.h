#pragma once

#include <QString>

// The program's name as the operator sees it: the application title, the single-instance
// name and the caption of the error report.
inline const QString TituloAplicacao = QStringLiteral("Quelo Integrador Mobile");
// This version, and the oldest host system version it works with (shown in the caption).
inline const QString VersaoPrograma = QStringLiteral("1.51");
inline const QString VersaoQueloMinima = QStringLiteral("5.66");
