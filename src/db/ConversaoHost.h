#pragma once

#include <optional>

#include <QString>

class Parametro;

// How the host layer hands a parameter's text to the server: dates and date-times
// become yyyy-mm-dd[ hh:mm:ss], numbers get a decimal point, so the server never has to
// guess a regional format. Raises Erro naming the parameter for a text that is not one.
// Returns nothing when the parameter binds NULL.
std::optional<QString> textoParaServidor(const Parametro &p, unsigned tipoSql);

// A scaled integer (NUMERIC/DECIMAL) written with the regional decimal comma and without
// trailing zeros, as the operator's screens show it.
QString decimalRegional(qint64 valor, int escala);
