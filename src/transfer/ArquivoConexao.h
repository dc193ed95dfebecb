#pragma once

#include <QString>

class Configuracao;
class Painel;
class TDM;

// The tablet connection file, TabletsConexao.txt: the five accounts the tablets may log in
// with (the four tablet accounts of the deployment, then the default account), in sections
// "Conexao1" to "Conexao5" with keys "User<n>", "Password<n>" (scrambled) and "Host<n>".

// Writes the fifteen keys into the file in the settings folder; whatever else the file holds
// (a section added by hand) stays. Returns the file's path; a failure to write raises Erro.
QString GravaArquivoConexao(const Configuracao &configuracao);

// Writes the file and uploads it as "downloads/TabletsConexao.txt" with the account of the
// connection boxes. A failed connection or login raises Erro (the mobile connection is then
// left closed); a failed upload shows "Problemas ao enviar arquivo de senhas!" and returns
// false. Returns true once the file is on the server.
bool PublicaArquivoConexao(TDM &dm, Painel &painel);
