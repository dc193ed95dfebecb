#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Values travel as texts in the Brazilian regional format (dd/mm/yyyy, hh:mm:ss, decimal
// comma), whatever the locale of the machine the program runs on.

// "dd/mm/yyyy" or "d/m/yyyy"; an invalid date for anything else (the blank mask too).
QDate textoParaData(const QString &texto);

// A date, optionally followed by "hh:mm" or "hh:mm:ss", as the wall-clock value it names (in
// no time zone); invalid otherwise.
QDateTime textoParaDataHora(const QString &texto);

// "dd/mm/yyyy"; "" for an invalid date.
QString dataParaTexto(const QDate &data);

// "dd/mm/yyyy hh:mm:ss", or the date alone at midnight; "" for an invalid value.
QString dataHoraParaTexto(const QDateTime &dataHora);

// The shortest text that reads back as the same number, with a decimal comma, no
// thousands separators and no exponent.
QString numeroParaTexto(double valor);

// Reads a number written with the decimal comma (sign and exponent allowed, no thousands
// separators). Leaves *valor untouched and returns false when the text is not a number.
bool textoParaNumero(const QString &texto, double *valor);
