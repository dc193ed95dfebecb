/*
 * Shares one operating-system lock among all the TravaPasta objects of this process. The first
 * object takes the file lock and writes who holds it, later ones only raise g_vezes, and the last
 * counted one to go releases it. A process that finds the lock taken reads the holder's line to
 * build its refusal. definePasta has to come before the first object, since without a folder
 * nothing is locked.
 */
#include "context/TravaPasta.h"

#include "base/Erro.h"
#include "base/TravaArquivo.h"

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// Program-wide: everything runs on the main thread.
QString g_pasta;
std::unique_ptr<TravaArquivo> g_trava;
int g_vezes = 0;

// The holder's line: what runs, a line break, its process id.
QByteArray registro(const QString &descricao)
{
    return (descricao + u'\n' + QString::number(QCoreApplication::applicationPid()) + u'\n')
        .toUtf8();
}

QString avisoDoDono(const TravaArquivo &trava)
{
    // The holder writes its line right after taking the lock: a refusal in between waits a
    // moment for it.
    QByteArray conteudo = trava.conteudo();
    // Waits at most 20 times 10 ms, about 200 ms; without a line by then, the refusal shows the
    // generic word and process 0.
    for (int i = 0; i < 20 && !conteudo.contains('\n'); ++i) {
        QThread::msleep(10);
        conteudo = trava.conteudo();
    }
    const QStringList linhas = QString::fromUtf8(conteudo).split(u'\n');
    const QString descricao = linhas.value(0).trimmed();
    bool ok = false;
    const qint64 pid = linhas.value(1).trimmed().toLongLong(&ok);
    return TravaPasta::aviso(descricao.isEmpty() ? u"operação"_s : descricao, ok ? pid : 0);
}

} // namespace

void TravaPasta::definePasta(const QString &pasta)
{
    g_pasta = pasta;
}

QString TravaPasta::pasta()
{
    return g_pasta;
}

QString TravaPasta::arquivo(const QString &pasta)
{
    return QDir(pasta).filePath(u"Operacao.lock"_s);
}

TravaPasta::TravaPasta(const QString &descricao)
{
    if (g_pasta.isEmpty())
        return;
    if (g_vezes > 0) {
        ++g_vezes;
        m_conta = true;
        return;
    }
    // Stays local until the holder's line is written: if grava throws, g_trava and g_vezes are
    // still as they were.
    auto trava = std::make_unique<TravaArquivo>(arquivo(g_pasta));
    if (!trava->tomada())
        throw Erro(avisoDoDono(*trava));
    trava->grava(registro(descricao.isEmpty() ? u"operação"_s : descricao));
    g_trava = std::move(trava);
    g_vezes = 1;
    m_conta = true;
}

TravaPasta::~TravaPasta()
{
    // An object made while no folder was set never counted, so it must not lower the count.
    if (m_conta && --g_vezes == 0)
        g_trava.reset();
}

QString TravaPasta::aviso(const QString &descricao, qint64 pid)
{
    return u"Aguarde: já há uma operação em andamento (%1, processo %2)."_s.arg(descricao).arg(pid);
}
