#pragma once

#include <QString>

class Configuracao;
class Painel;
class TDM;

// The tablet connection file, TabletsConexao.txt: the five accounts the tablets may log in
// with (the four tablet accounts of the deployment, then the default account), in sections
// "Conexao1" to "Conexao5" with keys "User<n>", "Password<n>" (scrambled) and "Host<n>".

// Writes the fifteen keys into the file in the settings folder, in one replacement of it;
// whatever else the file holds (a section added by hand) stays. Returns the file's path. Raises
// Erro, having written nothing, when the file cannot be written, and when an account's
// password, scrambled, would not stand in the file as it is (a line break, blanks at its ends,
// quotes around it, a character Windows-1252 lacks): the message names the account and asks
// for another password. Raises Erro likewise when no account has a user.
QString GravaArquivoConexao(const Configuracao &configuracao);

// Writes the file and uploads it as "downloads/TabletsConexao.txt" with the account of the
// connection boxes. A file that cannot be written raises Erro before the server is reached; a
// failed connection or login raises Erro (the mobile connection is then left closed); a failed
// upload shows "Problemas ao enviar arquivo de senhas!" and returns false. Returns true once the
// file is on the server.
bool PublicaArquivoConexao(TDM &dm, Painel &painel);
