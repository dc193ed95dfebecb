#pragma once

#include <QString>

class Configuracao;
class Painel;

// The last file sent to an agent's tablet, kept beside the settings as Enviados/<agent file
// name>: what the tablet started from, against which the import tells what the agent changed
// from what the host changed since.
QString CaminhoEnviado(const Configuracao &configuracao, const QString &nomeArquivo);

// Keeps `arquivo`, just uploaded as `nomeArquivo`, as that agent's last sent file (owner-only,
// replacing the one before in one step). When it cannot be kept, the one before is removed
// too (an older file would make the import take the agent's undoing of a host change for no
// change at all) and the log says so; the upload stands either way.
void GuardaEnviado(const Configuracao &configuracao, Painel &painel, const QString &arquivo,
                   const QString &nomeArquivo);
