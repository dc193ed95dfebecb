/*
 * Chooses one demo step from the first argument and the exact number of arguments, runs it and
 * returns 0. An Erro thrown by a step is printed to stderr and gives 2, as does a command line
 * that matches nothing.
 */
#include "ContagemDemo.h"
#include "MunicipioDemo.h"
#include "TrabalhoDemo.h"
#include "base/Erro.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace Qt::StringLiterals;

// The demo's helper (scripts/demo): builds the demo deployment, plays the tablets, counts.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments().mid(1);
    QTextStream erros(stderr);
    try {
        if (a.size() == 5 && a.at(0) == u"municipio") {
            // The command line gives host, user, password, while the account is filled as user,
            // password, host; hence the indexes 3, 4, 2.
            CriaMunicipioDemo(a.at(1), {a.at(3), a.at(4), a.at(2)});
            return 0;
        }
        if (a.size() == 2 && a.at(0) == u"agentes") {
            ListaAgentesDemo(a.at(1));
            return 0;
        }
        if (a.size() == 4 && a.at(0) == u"tablet") {
            QTextStream(stdout) << AcrescentaTrabalhoDemo(a.at(1), a.at(2), a.at(3).toInt())
                                << Qt::endl;
            return 0;
        }
        if (a.size() == 2 && a.at(0) == u"contagem") {
            ContaHostDemo(a.at(1));
            return 0;
        }
    } catch (const Erro &e) {
        erros << e.mensagem() << Qt::endl;
        return 2;
    }
    // Reached by an unknown command and also by a known one with the wrong number of arguments.
    erros << "Uso: quelo_demo municipio PASTA HOST:PORTA USUARIO SENHA\n"
             "      quelo_demo agentes PASTA\n"
             "      quelo_demo tablet ARQUIVO LOGIN CODIGO\n"
             "      quelo_demo contagem PASTA\n";
    return 2;
}
