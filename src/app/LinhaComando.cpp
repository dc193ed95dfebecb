#include "app/LinhaComando.h"

#include "app/Configuracao.h"
#include "sql/Erro.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace {

QTextStream &saida()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &erros()
{
    static QTextStream s(stderr);
    return s;
}

} // namespace

namespace LinhaComando {

QString ajuda()
{
    return QStringLiteral(
        "Uso: QueloIntegradorMobile [--config PASTA] [COMANDO]\n"
        "\n"
        "Sem comando, abre o Integrador Mobile na área de notificação.\n"
        "\n"
        "Opções:\n"
        "  --config PASTA   pasta do Config.ini e do Implantacao.ini (em lugar da pasta do\n"
        "                   programa)\n"
        "  --help           mostra esta ajuda\n");
}

int executa(const QStringList &argumentos)
{
    QStringList resto = argumentos.mid(1);
    QString pasta;
    while (!resto.isEmpty() && resto.first().startsWith(u"--")) {
        const QString opcao = resto.takeFirst();
        if (opcao == u"--help" || opcao == u"-h") {
            saida() << ajuda();
            return 0;
        }
        if (opcao == u"--config") {
            if (resto.isEmpty()) {
                erros() << "A opção --config precisa de uma pasta.\n";
                return 2;
            }
            pasta = resto.takeFirst();
            if (!QFileInfo(pasta).isDir()) {
                erros() << "A pasta de configuração não existe: " << pasta << '\n';
                return 2;
            }
            continue;
        }
        erros() << "Opção desconhecida: " << opcao << "\n\n" << ajuda();
        return 2;
    }
    const Configuracao configuracao(
        pasta.isEmpty() ? Configuracao::pastaPadrao(QCoreApplication::applicationDirPath())
                        : pasta);

    if (resto.isEmpty()) {
        erros() << "A janela do Integrador Mobile ainda não faz parte desta versão; use um dos "
                   "comandos.\n\n"
                << ajuda();
        return 2;
    }
    erros() << "Comando desconhecido: " << resto.first() << "\n\n" << ajuda();
    return 2;
}

} // namespace LinhaComando
