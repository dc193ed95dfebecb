#pragma once

#include <QString>

class TDM;

// Whether the host system has that user with that password, as its own login compares them:
// the name upper-cased, the password scrambled or plain. Leaves no transaction open.
bool UsuarioCadastrado(TDM &dm, const QString &usuario, const QString &senha);
