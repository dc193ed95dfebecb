#pragma once

class FtpClient;
class QString;

// Uploads `arquivoLocal` as `nome` in the client's current folder so that whoever reads
// `nome` there (the tablets) sees the complete old file or the complete new one, never a
// part: the file goes up under a temporary name beside it and is renamed over `nome` only
// once it arrived whole. A server that will not rename onto an existing file has the old
// one deleted first. When the upload fails the temporary file is removed, logging in again if
// the broken transfer cost the connection; the error is raised all the same.
void EnviaSubstituindo(FtpClient &ftp, const QString &arquivoLocal, const QString &nome);

// The temporary name used on the way.
QString NomeTemporarioEnvio(const QString &nome);
