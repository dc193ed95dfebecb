#pragma once

#include <QString>

// Why a file could not be written at `destino`: when the disk there has no room left, "disco
// cheio" with the folder and what to do, whatever words the system used (they follow); any
// other reason as the system gave it. `tamanho`: the bytes the write needed, when known.
QString MotivoGravacao(const QString &motivo, const QString &destino, qint64 tamanho = 0);

// "disco cheio" with the folder of `destino` and what to do, then `motivo`.
QString TextoDiscoCheio(const QString &destino, const QString &motivo);

// Whether the disk that holds `caminho` (a file or a folder) has no room for `tamanho` bytes
// more.
bool DiscoCheio(const QString &caminho, qint64 tamanho = 0);
