#pragma once

#include "base/Erro.h"

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

class Importacao;
class MobileQuery;

// The record loop every step runs: its list (`linhas`, the marker parameter `parametro` bound
// to the empty text) on a query of its own, opened and read whole, the gauge's maximum set to
// its size; `total` gets the number of rows. A file that cannot give the list raises Erro
// naming what was being read (`oQue`: "as pessoas" ...).
MobileQuery &AbreListaMobile(Importacao &imp, const QStringList &linhas, const QString &parametro,
                             const QString &oQue, int &total);

// The 1-based position of the current row, on the gauge and on the status label.
void MostraPosicao(Importacao &imp, int posicao);

// The message of an error raised while one mobile record was written, naming the record.
QString ErroNoRegistro(const QString &registro, const QString &mensagem);

// Writes one record (`grava`) under a savepoint of the host transaction. When one of the
// record's values is what the host cannot take (Erro::doValor), the record alone is undone and
// the reason comes back: the caller sets the record aside and goes on. Any other failure (a
// lost connection, a row another user holds, an unreadable file) is raised as it came.
// `natureza`, when given, gets the refused value's kind (a repeated key, say).
std::optional<QString> GravaSeparando(Importacao &imp, const std::function<void()> &grava,
                                      Erro::Natureza *natureza = nullptr);
