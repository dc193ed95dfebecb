#include "platform/Plataforma.h"

#include <windows.h>

#include <QDir>

namespace {

class PlataformaWindows : public Plataforma
{
public:
    QString sessao() const override
    {
        // The user and the logon session: a named object without a namespace prefix has
        // always lived per logon, so two remote-desktop logons of one user both ran.
        DWORD id = 0;
        ProcessIdToSessionId(GetCurrentProcessId(), &id);
        return qEnvironmentVariable("USERNAME") + QLatin1Char('-') + QString::number(id);
    }

    // The user's own temporary folder.
    QString pastaInstancia() const override { return QDir::tempPath(); }

    void permiteTrazerParaFrente() const override { AllowSetForegroundWindow(ASFW_ANY); }
};

} // namespace

const Plataforma &Plataforma::atual()
{
    static const PlataformaWindows plataforma;
    return plataforma;
}
