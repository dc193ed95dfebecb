#include "platform/Encerramento.h"

// Windows ends a program by closing its window or its console; the engine does not take
// anything from it there.

void PreparaEncerramento() {}

void AoPedirEncerramento(std::function<void()>) {}

void ProtegeSaida() {}

void MarcaFimNormal() {}
