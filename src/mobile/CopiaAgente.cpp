#include "mobile/CopiaAgente.h"

#include "base/ArquivoPrivado.h"
#include "base/Ini.h"
#include "context/DM.h"
#include "mobile/NomeArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString CaminhoCopiaAgente(const Configuracao &configuracao, const QString &nomeArquivo)
{
    return QDir::toNativeSeparators(QDir(configuracao.pasta()).filePath(nomeArquivo));
}

bool CopiaBancoAgente(TDM &dm, const QString &cns)
{
    const QString copia = CaminhoCopiaAgente(dm.configuracao(), NomeArquivoMobile(dm, cns));
    const QString origem = dm.configuracao().caminhoDaPasta(
        LeIni(dm.configuracao().arquivoConfig(), QStringLiteral("GERAL"),
              QStringLiteral("DatabaseMobile"), QString()));

    // The connection may hold either file; neither is touched while it is open.
    dm.FDConnection1.close();

    bool copiado = false;
    const QFileInfo deOrigem(origem);
    if (!origem.isEmpty() && deOrigem.exists() &&
        deOrigem.canonicalFilePath() == QFileInfo(copia).canonicalFilePath()) {
        // Configured as the working file itself: deleting it first would lose it.
        copiado = true;
    } else {
        QFile::remove(copia);
        copiado = !origem.isEmpty() && QFile::copy(origem, copia);
    }
    // A copy takes the permissions of the file it came from.
    if (copiado)
        TornaPrivado(copia);

    dm.FDConnection1.setParam(QStringLiteral("Database"), copia);
    if (QFileInfo(copia).isFile())
        dm.FDConnection1.open();
    return copiado;
}
