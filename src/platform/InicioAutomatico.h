#pragma once

#include <QString>

// Starting the program at the user's logon. On Windows: a string value of the current user's
// Run key, named `nomeValor`, holding the running executable's folder, "\" and `arquivo`. On
// Linux: an XDG autostart entry (a desktop entry named after `nomeValor`, lower case with
// dashes, in the autostart folder) that runs the executable of the running program's folder
// named `arquivo` without its ".exe". With `pastaConfig` (the folder the running copy was given
// with --config), the program is started with "--config" and that folder, each quoted as the
// format reads it. Both are idempotent, and removing an entry that is not there changes
// nothing. A failure to write raises Erro.
void IniciarComWindows(const QString &nomeValor, const QString &arquivo,
                       const QString &pastaConfig = QString());
void PararDeIniciarComWindows(const QString &nomeValor);

#ifndef Q_OS_WIN
// The same with the folders given: `pastaAutostart` where the entries live (by default
// $XDG_CONFIG_HOME/autostart, else ~/.config/autostart) and `pastaPrograma` the program's folder.
void IniciarComWindows(const QString &nomeValor, const QString &arquivo,
                       const QString &pastaAutostart, const QString &pastaPrograma,
                       const QString &pastaConfig);
void PararDeIniciarComWindows(const QString &nomeValor, const QString &pastaAutostart);

// The default autostart folder, and the entry's file name for a value name.
QString PastaAutostart();
QString ArquivoAutostart(const QString &nomeValor);
#endif
