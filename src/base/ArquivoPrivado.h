#pragma once

#include <QFile>
#include <QString>

// Files that hold passwords (Config.ini, Implantacao.ini, TabletsConexao.txt) or people's
// health data (agent files, received copies) are readable and writable by their owner only.
// Where the file system keeps no such permissions, the files are written all the same.
inline constexpr QFileDevice::Permissions SoDoDono =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Opens `arquivo` with `modo` (one that writes); a file it creates is owner-only from the
// start, and an existing one is made so.
bool AbreArquivoPrivado(QFile &arquivo, QIODevice::OpenMode modo);

// Takes away every access but its owner's from an existing file; false when it could not (not
// there, not this user's).
bool TornaPrivado(const QString &caminho);

// Makes the folder, with its parents, and leaves the last one to its owner alone.
// False only when the folder is not there afterwards.
bool CriaPastaPrivada(const QString &caminho);
