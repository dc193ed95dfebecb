#pragma once

#include "mobile/GeracaoMobile.h"

#include <optional>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Configuracao;
class Painel;

// The files sent to an agent's tablet that the tablet may still hold, kept beside the settings
// in Enviados/ (readable by their owner only): what a tablet started from, against which the
// import tells what the agent changed from what the host changed since. Enviados/<agent file
// name> is the newest one known to have reached the server; Enviados/<agent file name>.<its
// stamp> each other one: an earlier file a tablet that has not synced since may still work on,
// and a file whose upload ended without the program learning whether it replaced the server's.
// The stamp of the file a tablet sends back tells which of them it started from.

// Enviados/<agent file name>.
QString CaminhoEnviado(const Configuracao &configuracao, const QString &nomeArquivo);
// The settings folder's Enviados.
QString PastaEnviados(const Configuracao &configuracao);

struct EnviadoGuardado
{
    QString arquivo;
    // Nothing for a file sent by an earlier version.
    std::optional<Geracao> geracao;
    // The stamp's moment, or else when the file was kept.
    QDateTime momento;
};

// The paths of every file kept for `nomeArquivo` (stamps not read).
QStringList ArquivosEnviados(const Configuracao &configuracao, const QString &nomeArquivo);

// Every file kept for `nomeArquivo`, newest first.
QList<EnviadoGuardado> EnviadosGuardados(const Configuracao &configuracao,
                                         const QString &nomeArquivo);

// Before an upload: keeps `arquivo`, stamped `geracao`, among the files of `nomeArquivo`, until
// the upload's outcome is known. Returns its path; empty when it cannot be kept (the log says so:
// work on it is then compared with what the host would send, the upload goes on).
QString GuardaCandidato(const Configuracao &configuracao, Painel &painel, const QString &arquivo,
                        const QString &nomeArquivo, const Geracao &geracao);

// The kept file `guardado` is known to have reached the server (or a tablet): unless a newer one
// is, it becomes Enviados/<agent file name>, and the one it replaces stays under its own stamp.
void ConfirmaEnviado(const Configuracao &configuracao, Painel &painel, const QString &guardado,
                     const QString &nomeArquivo);

// The upload certainly left the server's file as it was: its candidate goes.
void DescartaCandidato(const QString &candidato);

// Drops the files of `nomeArquivo` made before `recebida` (the moment of the file a tablet
// started from: once it worked on that one, it holds none before it) and those older than the
// retention days ([Recebidos] Dias), never the newest. A file that cannot be deleted is one log
// line.
void PodaEnviados(const Configuracao &configuracao, Painel &painel, const QString &nomeArquivo,
                  const QDateTime &recebida, const QDateTime &agora);

// Whether `arquivo` holds the same bytes as one of the files kept for `nomeArquivo`: a file the
// program sent itself, with no work of the tablet's.
bool IgualAUmEnviado(const Configuracao &configuracao, const QString &nomeArquivo,
                     const QString &arquivo);

// Whether two files hold the same bytes.
bool MesmoConteudo(const QString &a, const QString &b);
