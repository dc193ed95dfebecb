#pragma once

#include "mobile/GeracaoMobile.h"

#include <optional>

#include <QDateTime>
#include <QString>

class Configuracao;
class MobileConnection;

// Which file sent to the tablet a received file started from, and how that was known.
struct OrigemRecebido
{
    // The kept file to tell the agent's changes against; empty when none is kept (what the
    // host would send now then stands in).
    QString arquivo;
    // When that file was made; invalid when not known (a file without a stamp that agrees
    // with none kept): every agreement on the tablet's records then counts.
    QDateTime momento;
    // The received file's stamp.
    std::optional<Geracao> geracao;
    // One line for the history, and for the run's log when `avisa`: the file was not the newest
    // one sent, or not what the program expected.
    QString descricao;
    bool avisa = false;
};

// The origin of the received file open on `recebido` (known as `nome` on the server): the kept
// file of its stamp (or `enviadoDaCopia`, the file kept beside a received copy, when it has that
// stamp); for a file without a stamp, the newest kept file (or `enviadoDaCopia`) that every
// record the tablet did not save agrees with, people and households alike.
OrigemRecebido EscolheOrigem(const Configuracao &configuracao, MobileConnection &recebido,
                             const QString &nome, const QString &enviadoDaCopia = QString());

// Whether every person and household of `recebido` the tablet did not save is in `candidato`
// with the same values (the columns both files have), and there is at least one.
bool ConcordaComEnviado(MobileConnection &recebido, const QString &candidato);
