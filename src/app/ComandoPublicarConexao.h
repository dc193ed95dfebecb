#pragma once

#include <QStringList>

class Configuracao;

// publicar-conexao: writes TabletsConexao.txt and uploads it with the account of Config.ini
// [Tablets] (or the default account), as the connection tab's button does.
int ComandoPublicarConexao(const Configuracao &configuracao, const QStringList &argumentos);
