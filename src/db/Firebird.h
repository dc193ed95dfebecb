#pragma once

// Private to the host connection layer: the Firebird client's OO API and the small helpers
// that turn its status vectors into our errors. Nothing outside src/db includes this.

#include "db/RefFirebird.h"

#include <firebird/Interface.h>
#include <memory>

#include <QString>

namespace fb {

Firebird::IMaster *master();
Firebird::IUtil *util();

// The text the server gave for a failed call, as the operator should read it.
QString mensagem(const Firebird::IStatus *status);

[[noreturn]] void lanca(const QString &contexto, const Firebird::FbException &e);

// A status object of this thread, from a small pool: a call of the client library costs no
// allocation of its own for it.
Firebird::IStatus *tomaStatus();
void devolveStatus(Firebird::IStatus *status);

// A status wrapper that owns its status object while it lives.
class Status
{
public:
    Status() : m_status(tomaStatus()), m_wrapper(m_status) {}
    ~Status() { devolveStatus(m_status); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    Firebird::ThrowStatusWrapper *operator&() { return &m_wrapper; }

private:
    Firebird::IStatus *m_status;
    Firebird::ThrowStatusWrapper m_wrapper;
};

// Runs one call of the client library and turns its failure into an Erro with the server's
// message; `contexto` (when not empty) says what we were doing.
template <typename F>
auto chama(const QString &contexto, F &&f)
    -> decltype(f(std::declval<Firebird::ThrowStatusWrapper &>()))
{
    Status st;
    try {
        return f(*&st);
    } catch (const Firebird::FbException &e) {
        lanca(contexto, e);
    }
}

// A parameter block being built (for a connection, a transaction), disposed of when it goes.
struct Descarta
{
    void operator()(Firebird::IXpbBuilder *b) const noexcept { b->dispose(); }
};
using Xpb = std::unique_ptr<Firebird::IXpbBuilder, Descarta>;

// Ends `objeto` with its closing call `fechamento(objeto, status)` (close, free, detach),
// which releases it when it succeeds. When the call fails (the connection is lost) the
// reference is released instead: nothing more can be done with it.
template <typename T, typename F> void fecha(Ref<T> &objeto, F &&fechamento) noexcept
{
    if (!objeto)
        return;
    Status st;
    try {
        fechamento(objeto.get(), &st);
        objeto.solta();
    } catch (const Firebird::FbException &) {
        objeto.reset();
    }
}

// Character set numbers of the connection character sets we speak.
constexpr unsigned CsNone = 0;
constexpr unsigned CsOctets = 1;
constexpr unsigned CsUtf8 = 4;
constexpr unsigned CsWin1252 = 53;

} // namespace fb
