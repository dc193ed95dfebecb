#include "app/LinhaComando.h"
#include "platform/Encerramento.h"
#ifdef QUELO_JANELA
#include "ui/Programa.h"
#include "ui/RelatorioErros.h"
#endif

#include <QCoreApplication>

namespace {

int executa(int argc, char *argv[])
{
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
#ifdef QUELO_JANELA
    // The commands run with no display: only the window makes a GUI application.
    if (!LinhaComando::semComando(argumentos)) {
        QCoreApplication app(argc, argv);
        return LinhaComando::executa(QCoreApplication::arguments());
    }
    AplicacaoQuelo app(argc, argv);
    return LinhaComando::executa(QCoreApplication::arguments(),
                                 [](const Configuracao &c) { return ExecutaPrograma(c); });
#else
    // Built without the window: the commands alone.
    QCoreApplication app(argc, argv);
    return LinhaComando::executa(QCoreApplication::arguments());
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    PreparaEncerramento();
    const int status = executa(argc, argv);
    MarcaFimNormal();
    return status;
}
