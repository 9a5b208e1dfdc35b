// Track files: a track that loads has a length and saves and loads again to the same bytes.
#include "FuzzSupport.h"

#include "track/UTrack.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The folder lasts for the whole process, so each input overwrites the files of the one
    // before.
    const QString input = ScratchPath(u"input.trk"_s);
    WriteScratchFile(input, InputBytes(data, size));
    TTrack track(QString{});
    try {
        track.LoadFromFile(input);
    } catch (const ETrackFileError&) {
        return 0;
    }
    // A length of zero is accepted.
    Require(track.TrackLength() >= 0, "negative track length");
    const QString saved = ScratchPath(u"saved.trk"_s);
    track.SaveToFile(saved);
    TTrack reread(QString{});
    try {
        reread.LoadFromFile(saved);
    } catch (const ETrackFileError&) {
        Require(false, "a saved track does not load");
    }
    // The second save gets its own name, because the first must stay on disk for the comparison.
    // The input is not compared, as it may be laid out differently.
    const QString again = ScratchPath(u"again.trk"_s);
    reread.SaveToFile(again);
    Require(ReadScratchFile(again) == ReadScratchFile(saved), "a saved track loads differently");
    return 0;
}
