#pragma once

#include "context/Configuracao.h"

#include <QString>

// The integrator's own FTP account, kept in Config.ini [Tablets] (User, Password scrambled,
// Host) and shown in the connection boxes.

// Saves the texts of the three boxes as they are (an empty box stores an empty value), the
// password scrambled with SenhaParaIni, in one replacement of the file. A value the file
// cannot hold raises Erro and changes nothing.
void GravaContaFtp(const Configuracao &configuracao, const QString &usuario, const QString &senha,
                   const QString &host);

// The account as the boxes are filled with it: each key missing from Config.ini falls back
// to the default account of the deployment; the password comes back plain.
ContaFtp LeContaFtp(const Configuracao &configuracao);
