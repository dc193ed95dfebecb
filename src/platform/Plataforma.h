#pragma once

#include <QString>

// What the operating system must do for the program, one implementation per system, only the
// current system's built.
class Plataforma
{
public:
    virtual ~Plataforma() = default;

    static const Plataforma &atual();

    // Names this logon: two logons of one machine (two users, or two remote sessions) must
    // both run a copy of the program.
    virtual QString sessao() const = 0;
    // A folder of this logon's own where the single-instance lock and channel live.
    virtual QString pastaInstancia() const = 0;
    // Lets the copy already running take the foreground when this one asks it to show itself
    // (Windows only lets the process the operator is using hand the foreground on).
    virtual void permiteTrazerParaFrente() const = 0;
};
