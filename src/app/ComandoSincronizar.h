#pragma once

#include <QStringList>

class Configuracao;

// sincronizar: one batch run, as the button "Baixar da Nuvem e receber no Quelo / Enviar do
// Quelo para a Nuvem Atualizado" does, with the options saved in the host database. Exit 0 when
// every marked agent was received and sent, 1 when the run reached its final line with agents
// listed, 2 when an error ended it: what cron and systemd need to tell a day that needs a look.
int ComandoSincronizar(const Configuracao &configuracao, const QStringList &argumentos);
