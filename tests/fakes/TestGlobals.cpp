/*
 * Assigns default-constructed objects over Lang(), Settings() and RandomGenerator().
 */
#include "fakes/TestGlobals.h"

#include "support/Random_.h"
#include "support/ULang.h"
#include "support/USettings.h"

void ResetGlobals()
{
    Lang() = TLang();
    Settings() = TSettings();
    RandomGenerator() = TRandom();
}
