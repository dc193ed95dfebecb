#include "app/SaidaConsole.h"

#include "platform/Terminal.h"

#include <cstdio>

#include <QIODevice>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// Program-wide: everything runs on the main thread.
bool g_progresso = false;
// The progress line wanted, and how many characters of one are on the screen now.
QString g_linha;
qsizetype g_naTela = 0;
QIODevice *g_log = nullptr;
QString g_nomeLog;

// Characters a line may take without the terminal moving to the next one.
qsizetype largura()
{
    const int colunas = LarguraTerminal();
    return colunas > 1 ? colunas - 1 : 79;
}

void apagaProgresso()
{
    if (g_naTela == 0)
        return;
    const QByteArray branco = "\r" + QByteArray(g_naTela, ' ') + "\r";
    std::fwrite(branco.constData(), 1, size_t(branco.size()), stdout);
    std::fflush(stdout);
    g_naTela = 0;
}

void desenhaProgresso()
{
    const QString texto = g_linha.left(largura());
    QString tela = u'\r' + texto;
    // Whatever a longer line left behind is covered.
    if (texto.size() < g_naTela)
        tela += QString(g_naTela - texto.size(), u' ') + u'\r' + texto;
    const QByteArray bytes = tela.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    g_naTela = texto.size();
}

void copiaNoLog(const QByteArray &dados)
{
    if (!g_log)
        return;
    if (g_log->write(dados) == dados.size())
        return;
    const QString erro = g_log->errorString();
    g_log = nullptr;
    apagaProgresso();
    const QByteArray linha =
        (u"O registro da execução deixou de ser gravado em "_s + g_nomeLog + u": "_s + erro + u'\n')
            .toUtf8();
    std::fwrite(linha.constData(), 1, size_t(linha.size()), stderr);
    std::fflush(stderr);
}

// On the screen (the progress line out of the way, and back after a whole line) and in the log.
void escreve(std::FILE *destino, const QByteArray &dados, bool naTela)
{
    if (naTela && !dados.isEmpty()) {
        apagaProgresso();
        std::fwrite(dados.constData(), 1, size_t(dados.size()), destino);
        std::fflush(destino);
        if (g_progresso && !g_linha.isEmpty() && dados.endsWith('\n'))
            desenhaProgresso();
    }
    copiaNoLog(dados);
}

class Destino : public QIODevice
{
public:
    explicit Destino(std::FILE *arquivo) : m_arquivo(arquivo) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *dados, qint64 tamanho) override
    {
        escreve(m_arquivo, QByteArray(dados, tamanho), true);
        return tamanho;
    }

private:
    std::FILE *m_arquivo;
};

struct Fluxos
{
    Destino saida{stdout};
    Destino erros{stderr};
    QTextStream textoSaida{&saida};
    QTextStream textoErros{&erros};
};

Fluxos &fluxos()
{
    static Fluxos f;
    return f;
}

} // namespace

namespace SaidaConsole {

void inicia(bool detalhes)
{
    defineLog(nullptr, QString());
    progresso(QString());
    g_progresso = !detalhes && SaidaEhTerminal();
}

bool mostraProgresso()
{
    return g_progresso;
}

QTextStream &saida()
{
    return fluxos().textoSaida;
}

QTextStream &erros()
{
    return fluxos().textoErros;
}

void linhaDoLog(const QString &linha)
{
    saida().flush();
    erros().flush();
    escreve(stdout, (linha + u'\n').toUtf8(), !g_progresso);
}

void progresso(const QString &texto)
{
    if (texto == g_linha)
        return;
    g_linha = texto;
    if (!g_progresso)
        return;
    saida().flush();
    erros().flush();
    if (g_linha.isEmpty())
        apagaProgresso();
    else
        desenhaProgresso();
}

void defineLog(QIODevice *log, const QString &nome)
{
    // What the streams still hold belongs to the log that ends.
    saida().flush();
    erros().flush();
    g_log = log;
    g_nomeLog = nome;
}

} // namespace SaidaConsole
