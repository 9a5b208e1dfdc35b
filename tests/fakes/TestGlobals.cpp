#include "fakes/TestGlobals.h"

#include "model/UPilote.h"
#include "support/Random_.h"
#include "support/ULang.h"
#include "support/USettings.h"

void ResetGlobals()
{
    Lang() = TLang();
    Settings() = TSettings();
    ResetPilotesGlobals();
    RandomGenerator() = TRandom();
}
