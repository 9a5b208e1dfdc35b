// Pilot banks: a bank that loads saves and loads again to the same bytes.
#include "FuzzSupport.h"

#include "model/UPilote.h"
#include "support/Stream_.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TInputStream input(InputBytes(data, size));
    TLstPilotes bank;
    try {
        bank.LoadFromStream(input);
    } catch (const EStreamError&) {
        return 0;
    }
    const QByteArray saved = bank.ToBytes();
    TInputStream again(saved);
    TLstPilotes reread;
    try {
        reread.LoadFromStream(again);
    } catch (const EStreamError&) {
        Require(false, "a saved bank does not load");
    }
    Require(reread.ToBytes() == saved, "a saved bank loads differently");
    return 0;
}
