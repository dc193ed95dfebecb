#include "platform/Encerramento.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>

namespace {

std::atomic<bool> g_preparado = false;
std::atomic<bool> g_fimNormal = false;
std::mutex g_mutex;
std::function<void()> g_fimOrdenado;

sigset_t sinaisDeTermino()
{
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGTERM);
    sigaddset(&sinais, SIGINT);
    return sinais;
}

// The signals stay blocked in every thread (threads inherit the mask), so whatever handler a
// library installs never runs: this thread takes them.
void esperaSinais(sigset_t sinais)
{
    bool pedido = false;
    for (;;) {
        int sinal = 0;
        if (sigwait(&sinais, &sinal) != 0)
            continue;
        std::function<void()> fim;
        {
            std::lock_guard trava(g_mutex);
            fim = g_fimOrdenado;
        }
        QCoreApplication *app = QCoreApplication::instance();
        if (pedido || !fim || !app)
            _exit(128 + sinal);
        pedido = true;
        QMetaObject::invokeMethod(app, fim, Qt::QueuedConnection);
    }
}

void guardaSaida()
{
    if (!g_fimNormal)
        _exit(1);
}

} // namespace

void PreparaEncerramento()
{
    const sigset_t sinais = sinaisDeTermino();
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
    std::thread(esperaSinais, sinais).detach();
    g_preparado = true;
}

void AoPedirEncerramento(std::function<void()> fimOrdenado)
{
    std::lock_guard trava(g_mutex);
    g_fimOrdenado = std::move(fimOrdenado);
}

void ProtegeSaida()
{
    // Exit handlers run in the reverse order of their registration: this one, registered after
    // the engine's, runs before them.
    if (g_preparado)
        std::atexit(guardaSaida);
}

void MarcaFimNormal()
{
    g_fimNormal = true;
}
