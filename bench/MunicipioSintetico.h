#pragma once

// The synthetic municipality lives with the test fixtures; this name is kept for the demo tool
// (tools/demo), which still includes it from here.
#include "fixtures/MunicipioSintetico.h"
