#pragma once

#include <QString>

class TDM;

// Whether `parte` can go into a file name without the name leaving its folder, here or on
// the FTP server: no "/", "\" or ":", no "..", not "." and no control characters.
bool NomeArquivoSeguro(const QString &parte);

// The agent file name from the municipality's registration number (`cgc` of host
// `prefeitura`) and the agent's health-card number: the first ten characters of `cgc`
// without "." and "/", "_", the card number as given, ".db". Raises Erro when either part
// would make the name leave its folder.
QString MontaNomeArquivoMobile(const QString &cgc, const QString &cns);

// The same, reading `cgc` from the host database on the data module's free query, which is
// closed again.
QString NomeArquivoMobile(TDM &dm, const QString &cns);
