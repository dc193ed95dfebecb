#include "app/LinhaComando.h"

#include "app/Comando.h"
#include "app/ExecucaoComando.h"
#include "app/SaidaConsole.h"
#include "base/Versao.h"
#include "context/Configuracao.h"
#include "context/TravaPasta.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

QTextStream &saida()
{
    return SaidaConsole::saida();
}

QTextStream &erros()
{
    return SaidaConsole::erros();
}

// The settings folder whose lock the runs take while the command line runs, the one before
// afterwards (tests run the command line many times in one process, on folders that go).
class PastaDaTrava
{
public:
    explicit PastaDaTrava(const QString &pasta) : m_anterior(TravaPasta::pasta())
    {
        TravaPasta::definePasta(pasta);
    }
    ~PastaDaTrava() { TravaPasta::definePasta(m_anterior); }
    PastaDaTrava(const PastaDaTrava &) = delete;
    PastaDaTrava &operator=(const PastaDaTrava &) = delete;

private:
    QString m_anterior;
};

} // namespace

namespace LinhaComando {

namespace {

// What follows a usage error: one line, not the whole help.
const char *const ParaAjuda = "Veja os comandos e as opções com --help.";

} // namespace

bool semComando(const QStringList &argumentos)
{
    QStringList resto = argumentos.mid(1);
    while (!resto.isEmpty() && resto.first() == u"--config") {
        resto.removeFirst();
        if (resto.isEmpty())
            return false;
        resto.removeFirst();
    }
    return resto.isEmpty();
}

int executa(const QStringList &argumentos, const std::function<int(const Configuracao &)> &janela)
{
    QStringList resto = argumentos.mid(1);
    QString pasta;
    bool detalhes = false;
    // A command never begins with "-": whatever does is an option ("-h" too).
    while (!resto.isEmpty() && resto.first().startsWith(u'-')) {
        const QString opcao = resto.takeFirst();
        if (opcao == u"--help" || opcao == u"-h") {
            saida() << ajuda();
            return 0;
        }
        if (opcao == u"--version") {
            saida() << TituloAplicacao << ' ' << VersaoPrograma << '\n';
            return 0;
        }
        if (opcao == u"--detalhes") {
            detalhes = true;
            continue;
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
        erros() << "Opção desconhecida: " << opcao << ". " << ParaAjuda << '\n';
        return 2;
    }
    SaidaConsole::inicia(detalhes);
    // The check of a deployment makes nothing, not even the default folder.
    const QString programa = QCoreApplication::applicationDirPath();
    const QString pastaUsada = !pasta.isEmpty() ? pasta
                               : resto.value(0) == u"verificar"
                                   ? Configuracao::pastaPadrao(programa)
                                   : Configuracao::preparaPastaPadrao(programa);
    const Configuracao configuracao(pastaUsada, !pasta.isEmpty());
    // The runs of the window and of every command take this folder's lock.
    const PastaDaTrava pastaDaTrava(configuracao.pasta());

    if (resto.isEmpty() && janela)
        return janela(configuracao);
    if (resto.isEmpty()) {
        erros() << "Esta versão do Integrador Mobile foi compilada sem a janela; use um dos "
                   "comandos. "
                << ParaAjuda << '\n';
        return 2;
    }
    const QString comando = resto.takeFirst();
    for (const Comando &c : comandos()) {
        if (comando == c.nome)
            return ExecutaComando(c, configuracao, resto);
    }
    erros() << "Comando desconhecido: " << comando << ". " << ParaAjuda << '\n';
    return 2;
}

} // namespace LinhaComando
