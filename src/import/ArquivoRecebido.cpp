#include "import/ArquivoRecebido.h"

#include "base/ArquivoPrivado.h"
#include "base/Erro.h"
#include "context/Configuracao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString PastaRecebidos(const Configuracao &configuracao)
{
    return QDir(configuracao.pasta()).filePath(u"Recebidos"_s);
}

QString ArquivaRecebido(const Configuracao &configuracao, const QString &arquivo,
                        const QString &nomeAgente, const QDateTime &momento)
{
    const QString pasta = PastaRecebidos(configuracao);
    if (!CriaPastaPrivada(pasta))
        throw Erro(u"Não foi possível criar a pasta %1 para guardar o arquivo recebido."_s.arg(
            QDir::toNativeSeparators(pasta)));

    const QFileInfo nome(nomeAgente);
    const QString base = nome.completeBaseName() + u'_' + momento.toString(u"yyyyMMdd_HHmmss"_s);
    const QString extensao = nome.suffix().isEmpty() ? QString() : u'.' + nome.suffix();
    QString destino = QDir(pasta).filePath(base + extensao);
    for (int n = 2; QFileInfo::exists(destino); ++n)
        destino = QDir(pasta).filePath(base + u'_' + QString::number(n) + extensao);

    QFile origem(arquivo);
    if (!origem.copy(destino)) {
        const QString motivo = origem.errorString();
        QFile::remove(destino);
        throw Erro(u"Não foi possível guardar uma cópia do arquivo recebido em %1: %2"_s.arg(
            QDir::toNativeSeparators(destino), motivo));
    }
    // The copy takes the permissions of the received file; it holds people's health data.
    TornaPrivado(destino);
    return destino;
}
