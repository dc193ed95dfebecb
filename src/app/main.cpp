#include "app/LinhaComando.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return LinhaComando::executa(QCoreApplication::arguments());
}
