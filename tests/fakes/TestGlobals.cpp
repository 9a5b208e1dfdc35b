#include "fakes/TestGlobals.h"

#include "support/ULang.h"

void ResetGlobals() { Lang() = TLang(); }
