// The frequency list file: what reads writes and reads again to the same list, each entry one
// word.
#include "FuzzSupport.h"

#include "model/UFrequences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList frequences = LitFrequences(InputBytes(data, size));
    for (const QString& frequence : frequences)
        Require(!frequence.isEmpty() && frequence.simplified() == frequence &&
                    !frequence.contains(u' '),
                "a frequency that is not one word");
    Require(LitFrequences(EcritFrequences(frequences)) == frequences,
            "a written list reads differently");
    return 0;
}
