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

} // namespace

void IniciarComWindows(const QString &nomeValor, const QString &arquivo)
{
    QSettings run(ChaveRun, QSettings::NativeFormat);
    // Without quotes, as the value has always been written.
    run.setValue(nomeValor, QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) +
                                u'\\' + arquivo);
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
