#pragma once

#include "base/Relogio.h"
#include "context/Resultado.h"

#include <QString>

class ConferenciaRemota;
struct OrigemRecebido;
struct Execucao;
class OperacaoEmAndamento;
class Painel;
class TDM;

// The import run: brings the work one agent (the professional's health-card number `cns`)
// recorded on the tablet into the host database. Downloads the agent's mobile file from the
// FTP server over the received file, keeps a copy of it (Recebidos), upgrades its schema,
// then writes people, households and visits in one host transaction: committed (retaining)
// after the people, after the households and after the visits, and left active at the end.
// The visits' numbers go into the received file right after their commit.
//
// Returns Ok after a complete run; otherwise Falha with the reason, with the host as its
// transaction rules leave it: a failed download or an unreadable file writes nothing; an error
// among the people undoes every person, one among the households keeps the people and undoes every
// household, one among the visits keeps the people and households and undoes every visit (the
// file then holds none of their numbers, and the next run imports them once). A failed FTP
// connection or login raises Erro, before the host is touched.
//
// Takes the program's one-operation mark for the whole run (refused with Erro when another
// operation holds it). Every run, whatever its end, is kept in the history of the settings
// folder with its counts, its received copy and the records it set aside.
Resultado ImportaDoMobile(TDM &dm, Painel &painel, const QString &cns);

// The same run inside an operation that already holds the mark (the batch run), noting the
// file it downloads in the run's check (BaixaArquivoMobile). `relogio` dates the run: its
// received copy's name, its audit lines and its visit numbers' month.
Resultado ImportaDoMobile(TDM &dm, Painel &painel, const QString &cns,
                          const OperacaoEmAndamento &marca, const Relogio &relogio,
                          ConferenciaRemota *conferencia = nullptr);

// The same run on a tablet file the operator names (`arquivo`: a copy kept in Recebidos, or any
// agent file) instead of the agent's file on the FTP server: no FTP; the file is copied over
// the received file and imported with the same rules and results; a copy is kept in Recebidos
// unless the file is one. A copy is compared with the file the tablet had been sent when it
// was received (kept beside it), any other file with the last file sent. Importing the same file
// again changes nothing more: people and households are matched and updated to the same values,
// visits found already recorded. Takes the one-operation mark (refused with Erro when another
// operation holds it).
Resultado ImportaArquivo(TDM &dm, Painel &painel, const QString &cns, const QString &arquivo);

// The same run inside an operation that already holds the mark (the window's re-import), dated
// by `relogio` as ImportaDoMobile's.
Resultado ImportaArquivo(TDM &dm, Painel &painel, const QString &cns, const QString &arquivo,
                         const OperacaoEmAndamento &marca, const Relogio &relogio);

// The run after the download: the file open on the mobile connection (the received file,
// `nome` on the server) is upgraded and its work written into the host, with the same
// transaction rules and results. `relogio` dates the run (its audit lines, the month of its
// visit numbers).
// What the agent changed is told against `enviado` (by default the last file sent as `nome`).
// `execucao`, when given, gets the run's counts and records set aside for the history.
//
// Which file sent it started from is told by its stamp (OrigemRecebido; `enviado`, the file kept
// beside a received copy, serves when the stamp's file is no longer kept; `origem`, when given,
// was told already). What an earlier run agreed with the tablet since then (EstadoSincronia)
// counts as what the tablet started from: the same work received twice lands once. After a run
// that went to its end, the files sent that no tablet can hold any more go.
Resultado ImportaArquivoRecebido(TDM &dm, Painel &painel, const QString &cns, const QString &nome,
                                 const Relogio &relogio = RelogioDoSistema,
                                 const QString &enviado = QString(), Execucao *execucao = nullptr,
                                 const OrigemRecebido *origem = nullptr);
