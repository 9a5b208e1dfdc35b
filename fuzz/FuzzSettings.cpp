// The settings store file: any content gives settings that save and load again to the same
// file.
#include "FuzzSupport.h"

#include "support/RegFile_.h"
#include "support/USettings.h"

#include <QFile>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString BasePath = u"Software\\Korv\\"_s;

// The settings are shared state: LoadSettings fills them and SaveSettings writes them, and neither
// call passes them along. Each SavedSettings therefore writes what the latest LoadFrom left
// behind.
void LoadFrom(const QString& path)
{
    const TRegKey store(BasePath, std::make_unique<TRegFileStore>(path));
    LoadSettings(store, u"English"_s, [] {});
    Require(store.ReadLastFiles().size() >= 0, "last files");
}

QByteArray SavedSettings(const QString& path)
{
    // The scratch names are reused for each input, so without the removal the store would open on
    // the previous input's file.
    QFile::remove(path);
    TRegKey store(BasePath, std::make_unique<TRegFileStore>(path));
    SaveSettings(store);
    // The store is still alive during this read, so the file must be complete once SaveSettings
    // returns.
    return ReadScratchFile(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = ScratchPath(u"settings.json"_s);
    WriteScratchFile(input, InputBytes(data, size));
    LoadFrom(input);
    const QString saved = ScratchPath(u"saved.json"_s);
    const QByteArray first = SavedSettings(saved);
    LoadFrom(saved);
    const QString again = ScratchPath(u"again.json"_s);
    Require(SavedSettings(again) == first, "saved settings load differently");
    return 0;
}
