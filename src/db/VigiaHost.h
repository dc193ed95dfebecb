#pragma once

// Private to the host connection layer.

namespace Firebird {
class IAttachment;
}

// One call of the client library that waits on the host server (prepare, execute, fetch,
// commit ...). While one has waited longer than its connection's time limit, a watch thread
// closes that connection from the client side: a server that vanished without a reset (powered
// off, a cable pulled) then ends the call with the lost-connection error within the limit,
// instead of the many minutes the operating system takes to give up on it. Calls run on one
// thread at a time; a call inside another is part of the outer one.
class ChamadaVigiada
{
public:
    // `limiteSegundos` 0 or less: no limit. `att` may be null (nothing to watch yet).
    ChamadaVigiada(Firebird::IAttachment *att, int limiteSegundos);
    ~ChamadaVigiada();
    ChamadaVigiada(const ChamadaVigiada &) = delete;
    ChamadaVigiada &operator=(const ChamadaVigiada &) = delete;

private:
    bool m_vigia = false;
};
