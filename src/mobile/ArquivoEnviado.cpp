/*
 * Stores a copy of a sent file under the settings folder in stages: copy to a ".tmp" name,
 * restrict the access, then rename to the final name. A failure to create the folder, copy or
 * rename is written to the panel's log and not returned to the caller.
 */
#include "mobile/ArquivoEnviado.h"

#include "base/ArquivoPrivado.h"
#include "context/Configuracao.h"
#include "context/Painel.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

QString pastaEnviados(const Configuracao &configuracao)
{
    return QDir(configuracao.pasta()).filePath(u"Enviados"_s);
}

} // namespace

QString CaminhoEnviado(const Configuracao &configuracao, const QString &nomeArquivo)
{
    return QDir(pastaEnviados(configuracao)).filePath(nomeArquivo);
}

void GuardaEnviado(const Configuracao &configuracao, Painel &painel, const QString &arquivo,
                   const QString &nomeArquivo)
{
    const QString destino = CaminhoEnviado(configuracao, nomeArquivo);
    const QString temporario = destino + u".tmp"_s;
    QString falha;
    // QFile::copy does not overwrite, so a temporary file left by an interrupted run would make
    // the copy below fail.
    QFile::remove(temporario);
    if (!CriaPastaPrivada(pastaEnviados(configuracao))) {
        falha = u"a pasta não pôde ser criada"_s;
    } else {
        QFile origem(arquivo);
        if (!origem.copy(temporario)) {
            falha = origem.errorString();
        } else {
            TornaPrivado(temporario);
            // Removed first: a rename does not replace an existing file on every system.
            QFile::remove(destino);
            QFile copia(temporario);
            if (!copia.rename(destino))
                falha = copia.errorString();
        }
    }
    // An empty text means success, so each failing branch above has to fill `falha`.
    if (falha.isEmpty())
        return;
    QFile::remove(temporario);
    QFile::remove(destino);
    painel.adicionaLog(u"Não foi possível guardar a cópia do arquivo enviado em %1: %2"_s.arg(
        QDir::toNativeSeparators(destino), falha));
}
