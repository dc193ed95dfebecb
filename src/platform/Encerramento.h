#pragma once

#include <functional>

// How the program ends when the system asks it to, and when a library ends it with exit().
//
// The host database engine runs inside the program. It takes the termination signals for
// itself (they then only cut its connections and the program lives on), and the shutdown it
// runs from exit() spins forever while connections are still open: that is how the window's
// copy behaved when its display went away and the display library called exit(). So the
// signals are taken back at the start, and an exit() that is not the end of main ends the
// process at once. Both stores, the host's and the tablets' files, survive an abrupt end: the
// host rolls back what was not committed, and agent files are replaced by renaming.

// First thing in main, before any thread starts.
void PreparaEncerramento();
// How the running program ends in order when the system asks it to (SIGTERM or SIGINT): called
// on the main thread. Without one, or when asked a second time, the process ends at once with
// the status the signal's default would give.
void AoPedirEncerramento(std::function<void()> fimOrdenado);
// Once the host database engine is loaded (after the first connection attempt): from then on
// an exit() called anywhere but at the end of main ends the process at once. Does nothing when
// PreparaEncerramento was not called (the tests' own programs).
void ProtegeSaida();
// main is returning normally, every connection closed: exit() runs its whole course.
void MarcaFimNormal();
