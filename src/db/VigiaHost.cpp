#include "db/VigiaHost.h"

#include "db/Firebird.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Firebird;

namespace {

using Relogio = std::chrono::steady_clock;

// The watch: one thread for the process, started with the first call that has a limit.
class Vigia
{
public:
    static Vigia &instancia()
    {
        static Vigia vigia;
        return vigia;
    }

    bool comeca(IAttachment *att, int limiteSegundos)
    {
        std::lock_guard trava(m_mutex);
        if (m_att || !att || limiteSegundos <= 0)
            return false;
        // Its own reference: the call may detach it and let its handle go while the watch looks.
        att->addRef();
        m_att = att;
        m_prazo = Relogio::now() + std::chrono::seconds(limiteSegundos);
        if (!m_thread.joinable())
            m_thread = std::jthread([this](std::stop_token parar) { vigia(parar); });
        return true;
    }

    void termina()
    {
        std::lock_guard trava(m_mutex);
        if (m_att)
            m_att->release();
        m_att = nullptr;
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
    void vigia(std::stop_token parar)
    {
        std::unique_lock trava(m_mutex);
        while (!parar.stop_requested()) {
            m_acorda.wait_for(trava, parar, std::chrono::milliseconds(250), [] { return false; });
            if (!m_att || Relogio::now() < m_prazo)
                continue;
            // Held under the lock: the call cannot end and its connection go meanwhile.
            fb::Status st;
            try {
                m_att->cancelOperation(&st, fb_cancel_abort);
            } catch (const FbException &) {
                // Already closed: the call has its error.
            }
            m_att->release();
            m_att = nullptr;
        }
    }

    std::mutex m_mutex;
    std::condition_variable_any m_acorda;
    IAttachment *m_att = nullptr;
    Relogio::time_point m_prazo;
    std::jthread m_thread;
};

} // namespace

ChamadaVigiada::ChamadaVigiada(IAttachment *att, int limiteSegundos)
    : m_vigia(Vigia::instancia().comeca(att, limiteSegundos))
{}

ChamadaVigiada::~ChamadaVigiada()
{
    if (m_vigia)
        Vigia::instancia().termina();
}
