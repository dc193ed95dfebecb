#include "platform/Plataforma.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

namespace {

class PlataformaNix : public Plataforma
{
public:
    QString sessao() const override
    {
        // The user: one graphical logon per user is the norm, and the runtime folder below is
        // per user too.
        if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name)
            return QString::fromLocal8Bit(pw->pw_name);
        return QString::number(geteuid());
    }

    QString pastaInstancia() const override
    {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
            return runtime;
        // No runtime folder (a service account, a container): one of our own in the temporary
        // folder, closed to other users.
        const QString pasta =
            QDir(QDir::tempPath()).filePath(QStringLiteral("quelo-%1").arg(geteuid()));
        QDir().mkpath(pasta);
        chmod(QFile::encodeName(pasta).constData(), S_IRWXU);
        return pasta;
    }

    void permiteTrazerParaFrente() const override {}
};

} // namespace

const Plataforma &Plataforma::atual()
{
    static const PlataformaNix plataforma;
    return plataforma;
}
