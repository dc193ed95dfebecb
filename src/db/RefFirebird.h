#pragma once

// Private to the host connection layer.

#include <utility>

namespace fb {

// Owns one reference to an object of the Firebird client library (an attachment, a statement,
// a cursor, a transaction, metadata) and releases it when it goes. An object ended by its own
// closing call (detach, free, close, commit, rollback) is released by that call when it
// succeeds: fb::fecha and solta() then forget it. Declared here without the library's
// header, so that the owning classes' headers stay free of it; the release is instantiated
// where the type is complete.
template <typename T> class Ref
{
public:
    Ref() noexcept = default;
    explicit Ref(T *p) noexcept : m_p(p) {}
    ~Ref() { reset(); }
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;
    Ref(Ref &&outro) noexcept : m_p(outro.solta()) {}
    Ref &operator=(Ref &&outro) noexcept
    {
        reset(outro.solta());
        return *this;
    }

    T *get() const noexcept { return m_p; }
    T *operator->() const noexcept { return m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }

    void reset(T *p = nullptr) noexcept
    {
        if (m_p)
            m_p->release();
        m_p = p;
    }
    // Forgets the object without releasing it: its closing call did.
    T *solta() noexcept { return std::exchange(m_p, nullptr); }

private:
    T *m_p = nullptr;
};

} // namespace fb
