#pragma once

// Private to the host connection layer.

#include "db/RefFirebird.h"

#include <atomic>
#include <chrono>

namespace Firebird {
class IAttachment;
}

// The watch over one open host connection. While one of its calls (ChamadaVigiada) has waited
// longer than the connection's time limit, a watch thread closes that connection from the
// client side: a server that vanished without a reset (powered off, a cable pulled) then ends
// the call with the lost-connection error within the limit, instead of the many minutes the
// operating system takes to give up on it. Registered once per connection, so that a call
// costs two stores and no lock. Calls of one connection run on one thread at a time; a call
// inside another is part of the outer one.
class VigiaConexao
{
public:
    // `limite` 0 or less: no limit.
    VigiaConexao(Firebird::IAttachment *att, std::chrono::milliseconds limite);
    ~VigiaConexao();
    VigiaConexao(const VigiaConexao &) = delete;
    VigiaConexao &operator=(const VigiaConexao &) = delete;

    void setLimite(std::chrono::milliseconds limite) { m_limite = limite; }

private:
    friend class ChamadaVigiada;
    friend class Vigia;

    void comeca();
    void termina();

    // Its own reference: a call may detach the connection while the watch looks at it.
    fb::Ref<Firebird::IAttachment> m_att;
    std::chrono::milliseconds m_limite;
    int m_profundidade = 0;
    // When the call under way must have ended, in steady-clock ticks; 0: no call under way.
    std::atomic<std::chrono::steady_clock::rep> m_prazo{0};
};

// One call of the client library that waits on the host server (prepare, execute, fetch,
// commit ...), watched through its connection's VigiaConexao (none: not watched).
class ChamadaVigiada
{
public:
    explicit ChamadaVigiada(VigiaConexao *vigia) : m_vigia(vigia)
    {
        if (m_vigia)
            m_vigia->comeca();
    }
    ~ChamadaVigiada()
    {
        if (m_vigia)
            m_vigia->termina();
    }
    ChamadaVigiada(const ChamadaVigiada &) = delete;
    ChamadaVigiada &operator=(const ChamadaVigiada &) = delete;

private:
    VigiaConexao *m_vigia;
};
