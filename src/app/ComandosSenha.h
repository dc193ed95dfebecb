#pragma once

#include <QStringList>

class Configuracao;
class QIODevice;
class QTextStream;

// The commands that store passwords, read from standard input (LeSenhaDaEntrada), scrambled
// as the program reads them back. Exit status 0 once stored; 2, with nothing written, for bad
// arguments, no password or one the file cannot hold.

// conta-ftp --usuario U --host H: the FTP account of Config.ini [Tablets], as the "Conexão"
// page saves it; prints what was saved, the password only as stored.
int ComandoContaFtp(const Configuracao &configuracao, const QStringList &argumentos,
                    QTextStream &saida, QTextStream &erros, QIODevice *entrada = nullptr);

// senha SECAO: the password of that section of Implantacao.ini (Banco, FtpPadrao, Tablet1 to
// Tablet4, Servico), in its key.
int ComandoSenha(const Configuracao &configuracao, const QStringList &argumentos,
                 QTextStream &saida, QTextStream &erros, QIODevice *entrada = nullptr);
