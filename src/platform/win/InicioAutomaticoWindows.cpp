#include "base/Erro.h"
#include "platform/InicioAutomatico.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

const QString ChaveRun = u"HKEY_CURRENT_USER\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUN"_s;

void confirma(QSettings &run)
{
    run.sync();
    if (run.status() != QSettings::NoError)
        throw Erro(u"Não foi possível gravar a chave %1 do registro."_s.arg(ChaveRun));
}

// A path as one argument of a Windows command line: in double quotes (a path holds none), and
// the backslashes that end it doubled, since a backslash before the closing quote would escape
// it.
QString argumentoWindows(const QString &caminho)
{
    qsizetype finais = 0;
    while (finais < caminho.size() && caminho.at(caminho.size() - 1 - finais) == u'\\')
        ++finais;
    return u'"' + caminho + QString(finais, u'\\') + u'"';
}

} // namespace

void IniciarComWindows(const QString &nomeValor, const QString &arquivo, const QString &pastaConfig)
{
    QSettings run(ChaveRun, QSettings::NativeFormat);
    const QString executavel =
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + u'\\' + arquivo;
    // Without a folder, without quotes, as the value has always been written; with one, every
    // part quoted, so a blank in a path does not split it.
    run.setValue(nomeValor, pastaConfig.isEmpty() ? executavel
                                                  : argumentoWindows(executavel) + u" --config "_s +
                                                        argumentoWindows(QDir::toNativeSeparators(
                                                            QDir(pastaConfig).absolutePath())));
    confirma(run);
}

void PararDeIniciarComWindows(const QString &nomeValor)
{
    QSettings run(ChaveRun, QSettings::NativeFormat);
    if (!run.contains(nomeValor))
        return;
    run.remove(nomeValor);
    confirma(run);
}
