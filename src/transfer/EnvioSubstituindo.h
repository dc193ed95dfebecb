#pragma once

#include <functional>

class FtpClient;
class QString;

// Uploads `arquivoLocal` as `nome` in the client's current folder so that whoever reads
// `nome` there (the tablets) sees the complete old file or the complete new one, never a
// part: the file goes up under a temporary name beside it and is renamed over `nome` only
// once it arrived whole. A server that answers no to renaming onto an existing file has the
// old one deleted first; a connection that breaks at the rename leaves the old one alone. When
// the upload or the rename fails the temporary file is removed, logging in again if the break
// cost the connection; the error is raised all the same.
//
// `podeSubstituir`, when given, is asked once the new file is up, just before it replaces
// `nome`: when it answers no (or raises), the temporary file is removed and `nome` is left as
// it is. Returns whether `nome` was replaced.
//
// `incerto`, when given, is set when an error leaves it unknown whether `nome` was replaced: the
// rename was asked for and no answer said it failed (the reply lost with the connection).
bool EnviaSubstituindo(FtpClient &ftp, const QString &arquivoLocal, const QString &nome,
                       const std::function<bool()> &podeSubstituir = {}, bool *incerto = nullptr);

// The temporary name used on the way.
QString NomeTemporarioEnvio(const QString &nome);
