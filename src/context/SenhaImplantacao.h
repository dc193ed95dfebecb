#pragma once

#include "context/Configuracao.h"

#include <QString>

// The section of Implantacao.ini named in any case, as the program spells it, when it keeps a
// password (Configuracao::secoesComSenha). Throws Erro, naming those that do, for another one.
QString SecaoComSenha(const QString &secao);

// Stores a password of Implantacao.ini, scrambled as every reader of that file unscrambles it
// (SenhaParaIni with the deployment's key), into the key of its section
// (Configuracao::chaveSenha); the rest of the file stays as it is. Returns the section's name
// as the program spells it. Throws Erro, with the file unchanged, for a section that keeps no
// password and for a password the file cannot hold.
QString GravaSenhaImplantacao(const Configuracao &configuracao, const QString &secao,
                              const QString &senha);
