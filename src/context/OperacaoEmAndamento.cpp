/*
 * Holds one program-wide mark for as long as an OperacaoEmAndamento object lives. The mark is
 * g_descricao itself: non-empty means an operation is running, and the constructor then refuses a
 * second one. The destructor clears the mark, the identifier and the notices already given. The
 * static methods read these same variables without any locking.
 */
#include "context/OperacaoEmAndamento.h"

#include "base/Erro.h"
#include "context/TravaPasta.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSet>

namespace {

// Program-wide: everything runs on the main thread.
QString g_descricao;
QString g_ultimaRecusa;
QString g_identificador;
QSet<QString> g_avisos;

} // namespace

OperacaoEmAndamento::OperacaoEmAndamento(const QString &descricao, Alcance alcance)
{
    if (!g_descricao.isEmpty()) {
        g_ultimaRecusa = aviso();
        throw Erro(g_ultimaRecusa);
    }
    // An empty description would leave the mark looking free, so a generic one replaces it.
    const QString texto = descricao.isEmpty() ? QStringLiteral("operação") : descricao;
    if (alcance == Alcance::Pasta) {
        try {
            m_trava = std::make_unique<TravaPasta>(texto);
        } catch (const Erro &e) {
            g_ultimaRecusa = e.mensagem();
            throw;
        }
    }
    // Set only once nothing above can refuse: a constructor that throws gets no destructor call to
    // clear the mark.
    g_descricao = texto;
    // Taken with the folder's lock held: another process's operation began before it or
    // begins after it ends.
    g_identificador =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
        QLatin1Char('-') + QString::number(QCoreApplication::applicationPid());
}

OperacaoEmAndamento::~OperacaoEmAndamento()
{
    // g_ultimaRecusa is left alone, so the last refusal can still be read after the operation
    // ends.
    g_descricao.clear();
    g_identificador.clear();
    g_avisos.clear();
}

bool OperacaoEmAndamento::ativa()
{
    return !g_descricao.isEmpty();
}

QString OperacaoEmAndamento::descricao()
{
    return g_descricao;
}

QString OperacaoEmAndamento::aviso()
{
    return QStringLiteral("Aguarde: já há uma operação em andamento (%1).").arg(g_descricao);
}

QString OperacaoEmAndamento::ultimaRecusa()
{
    return g_ultimaRecusa;
}

QString OperacaoEmAndamento::identificador()
{
    return g_identificador;
}

bool OperacaoEmAndamento::primeiraVez(const QString &aviso)
{
    if (g_descricao.isEmpty())
        return true;
    if (g_avisos.contains(aviso))
        return false;
    g_avisos.insert(aviso);
    return true;
}
