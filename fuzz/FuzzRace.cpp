// Race files: a file that loads must be a sound race that saves and loads again to the same
// bytes.
#include "FuzzSupport.h"

#include "model/UCourse.h"
#include "support/Stream_.h"

namespace {

// Classer runs after the size checks of its round, so a mismatch is reported under its own
// message. It also means the race is ranked before the first save.
void RequireSoundRounds(TCourse& course)
{
    for (const auto& categorie : course.Categories)
        for (const auto& serie : categorie->Series)
            for (const auto& manche : serie->Manches) {
                const auto pilotes = static_cast<std::size_t>(manche->Pilotes.size());
                Require(manche->Tours.size() == pilotes, "laps per pilot");
                Require(manche->TempsParTour.size() == pilotes, "lap times per pilot");
                // Both outer sizes are already checked, so i is in range for both. With Tours {5,
                // 0}, the two rows must hold 5 and 0 times. A negative lap count converts to a
                // huge size and fails here.
                for (std::size_t i = 0; i < pilotes; ++i)
                    Require(manche->TempsParTour[i].size() ==
                                static_cast<std::size_t>(manche->Tours[i]),
                            "lap times per lap");
                manche->Classer();
                Require(manche->Ordre.size() == pilotes, "ranking per pilot");
            }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TInputStream input(InputBytes(data, size));
    TCourse course;
    try {
        // EStreamError is the one accepted way to refuse an input. Another exception escapes and
        // ends the run.
        course.LoadFromStream(input);
    } catch (const EStreamError&) {
        return 0;
    }
    RequireSoundRounds(course);
    const QByteArray saved = course.ToBytes();
    TInputStream again(saved);
    TCourse reread;
    try {
        reread.LoadFromStream(again);
    } catch (const EStreamError&) {
        Require(false, "a saved race does not load");
    }
    // Two saves are compared, not a save with the input, so an input may load although the writer
    // would have laid it out differently.
    Require(reread.ToBytes() == saved, "a saved race loads differently");
    return 0;
}
