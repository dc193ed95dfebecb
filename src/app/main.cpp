#include "app/LinhaComando.h"
#include "platform/Encerramento.h"
#include "ui/Programa.h"
#include "ui/RelatorioErros.h"

#include <QCoreApplication>

namespace {

int executa(int argc, char *argv[])
{
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    // The commands run with no display: only the window makes a GUI application.
    if (!LinhaComando::semComando(argumentos)) {
        QCoreApplication app(argc, argv);
        return LinhaComando::executa(QCoreApplication::arguments());
    }
    AplicacaoQuelo app(argc, argv);
    return LinhaComando::executa(QCoreApplication::arguments(),
                                 [](const Configuracao &c) { return ExecutaPrograma(c); });
}

} // namespace

int main(int argc, char *argv[])
{
    PreparaEncerramento();
    const int status = executa(argc, argv);
    MarcaFimNormal();
    return status;
}
