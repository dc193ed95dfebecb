#include "db/VigiaHost.h"

#include "db/Firebird.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace Firebird;

using Relogio = std::chrono::steady_clock;

// The watch: one thread for the process, started with the first connection that has a limit,
// looking at every registered connection four times a second.
class Vigia
{
public:
    static Vigia &instancia()
    {
        static Vigia vigia;
        return vigia;
    }

    void registra(VigiaConexao *v)
    {
        std::lock_guard trava(m_mutex);
        m_conexoes.push_back(v);
        if (!m_thread.joinable())
            m_thread = std::jthread([this](const std::stop_token &parar) { vigia(parar); });
    }

    // Once this returns the thread no longer looks at `v`.
    void retira(VigiaConexao *v)
    {
        std::lock_guard trava(m_mutex);
        std::erase(m_conexoes, v);
    }

    ~Vigia()
    {
        if (m_thread.joinable()) {
            m_thread.request_stop();
            m_acorda.notify_all();
            m_thread.join();
        }
    }

private:
    void vigia(const std::stop_token &parar)
    {
        std::unique_lock trava(m_mutex);
        while (!parar.stop_requested()) {
            m_acorda.wait_for(trava, parar, std::chrono::milliseconds(250), [] { return false; });
            const Relogio::rep agora = Relogio::now().time_since_epoch().count();
            for (VigiaConexao *v : m_conexoes) {
                Relogio::rep prazo = v->m_prazo.load(std::memory_order_relaxed);
                if (prazo == 0 || agora < prazo)
                    continue;
                // Once: the call ends with its error, and the connection is gone for the next.
                if (!v->m_prazo.compare_exchange_strong(prazo, 0))
                    continue;
                fb::Status st;
                try {
                    v->m_att->cancelOperation(&st, fb_cancel_abort);
                } catch (const FbException &) {
                    // Already closed: the call has its error.
                }
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable_any m_acorda;
    std::vector<VigiaConexao *> m_conexoes;
    std::jthread m_thread;
};

VigiaConexao::VigiaConexao(IAttachment *att, std::chrono::milliseconds limite)
    : m_att(att), m_limite(limite)
{
    m_att->addRef();
    Vigia::instancia().registra(this);
}

VigiaConexao::~VigiaConexao()
{
    // Out of the watch's sight before its reference goes.
    Vigia::instancia().retira(this);
}

void VigiaConexao::comeca()
{
    if (m_profundidade++ > 0 || m_limite.count() <= 0)
        return;
    m_prazo.store((Relogio::now() + m_limite).time_since_epoch().count(),
                  std::memory_order_relaxed);
}

void VigiaConexao::termina()
{
    if (--m_profundidade == 0)
        m_prazo.store(0, std::memory_order_relaxed);
}
