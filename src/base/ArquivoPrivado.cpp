#include "base/ArquivoPrivado.h"

#include <QDir>

namespace {

constexpr QFileDevice::Permissions DoDono =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace

bool AbreArquivoPrivado(QFile &arquivo, QIODevice::OpenMode modo)
{
    if (!arquivo.open(modo, SoDoDono))
        return false;
    TornaPrivado(arquivo.fileName());
    return true;
}

bool TornaPrivado(const QString &caminho)
{
    // Only the others lose their access: a file its owner keeps read-only stays so.
    return QFile::setPermissions(caminho, QFile::permissions(caminho) & DoDono);
}

bool CriaPastaPrivada(const QString &caminho)
{
    if (!QDir().mkpath(caminho))
        return false;
    TornaPrivado(caminho);
    return true;
}
