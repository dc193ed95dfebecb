/*
 * Explains a failed write to the operator by looking at the free space on the destination's disk.
 * The space is measured when the question is asked, after the failure, so the answer is an
 * estimate.
 */
#include "base/FalhaGravacao.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

using namespace Qt::StringLiterals;

namespace {

// A write that failed for room leaves less than a block or so behind.
constexpr qint64 Folga = qint64{64} * 1024;

QString pastaDe(const QString &caminho)
{
    const QFileInfo info(caminho);
    // A path that does not exist yet counts as a file, so its parent folder is used.
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

} // namespace

bool DiscoCheio(const QString &caminho, qint64 tamanho)
{
    const QStorageInfo disco(pastaDe(caminho));
    // When the disk cannot be identified, the system's own reason stands.
    if (!disco.isValid())
        return false;
    const qint64 livre = disco.bytesAvailable();
    // With tamanho 0, the disk counts as full below 65536 free bytes; with 1000, below 66536. A
    // negative size counts as 0.
    return livre >= 0 && livre < qMax<qint64>(tamanho, 0) + Folga;
}

QString MotivoGravacao(const QString &motivo, const QString &destino, qint64 tamanho)
{
    return DiscoCheio(destino, tamanho) ? TextoDiscoCheio(destino, motivo) : motivo;
}

QString TextoDiscoCheio(const QString &destino, const QString &motivo)
{
    return u"disco cheio: não há espaço livre em %1. Libere espaço nesse disco e rode de novo. "
           u"(%2)"_s.arg(QDir::toNativeSeparators(pastaDe(destino)), motivo);
}
