#pragma once

#include <QStringList>

class Configuracao;

// importar CODIGO [--arquivo CAMINHO]: imports the work of the agent whose professional code is
// CODIGO (the card number comes from the host), as the import button does; with --arquivo, from
// that file (a copy kept in Recebidos) instead of the FTP server.
int ComandoImportar(const Configuracao &configuracao, const QStringList &argumentos);
