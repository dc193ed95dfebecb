#pragma once

#include "context/Configuracao.h"

#include <QString>

// A deployment folder for the demo: an embedded host database (host.fdb) holding a small
// municipality of 3,000 people in three micro-areas, with households and home visits; four
// agents, three marked for tablets (the second without a card number) and one not; the export
// options and schedule; the template (quelo_modelo.db), the received file (recebido.db), and
// Config.ini / Implantacao.ini pointing at them and at the FTP account `conta`.
void CriaMunicipioDemo(const QString &pasta, const ContaFtp &conta);
