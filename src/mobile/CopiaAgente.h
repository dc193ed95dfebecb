#pragma once

#include <QString>

class Configuracao;
class TDM;

// Where the agent copy of an agent file name lives: the program's folder (the --config
// folder stands in for it).
QString CaminhoCopiaAgente(const Configuracao &configuracao, const QString &nomeArquivo);

// The agent copy made when an agent is chosen: the working mobile file (DatabaseMobile of
// Config.ini) is copied over the agent's file beside the program (NomeArquivoMobile of
// `cns`) and the mobile connection is re-pointed at it. A failed copy (no working file
// yet) is not an error: the connection is pointed at the copy's path all the same and
// left closed when there is no file to open. Returns whether the copy was made. Raises
// Erro when the card cannot name a file, or when an existing copy cannot be opened.
bool CopiaBancoAgente(TDM &dm, const QString &cns);
