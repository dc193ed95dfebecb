#include "mobile/ModeloMobile.h"

#include "base/ArquivoPrivado.h"
#include "base/Erro.h"
#include "db/MobileConnection.h"
#include "db/MobileQuery.h"

#include <QFile>
#include <QFileInfo>

QString ScriptModeloMobile()
{
    QFile arquivo(QStringLiteral(":/schema/modelo.sql"));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("O modelo do banco de dados móvel não está no programa."));
    return QString::fromUtf8(arquivo.readAll());
}

void CriaModeloMobile(const QString &caminho)
{
    const QString script = ScriptModeloMobile();

    // Creating the file exclusively leaves no moment in which another file could be taken
    // for ours; SQLite takes the empty file for an empty database.
    QFile novo(caminho);
    if (!AbreArquivoPrivado(novo, QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo::exists(caminho))
            throw Erro(
                QStringLiteral("O arquivo já existe e não será substituído: %1").arg(caminho));
        throw Erro(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                       .arg(caminho, novo.errorString()));
    }
    novo.close();

    try {
        MobileConnection conexao;
        conexao.setParam(QStringLiteral("Database"), caminho);
        conexao.open();
        MobileTransaction transacao(&conexao);
        MobileQuery comando(&conexao);
        transacao.startTransaction();
        try {
            comando.sql() << script;
            comando.execSql();
            transacao.commit();
        } catch (const Erro &) {
            // Closing would commit what the script did so far.
            transacao.rollback();
            throw;
        }
        conexao.close();
    } catch (const Erro &) {
        QFile::remove(caminho);
        throw;
    }
}
