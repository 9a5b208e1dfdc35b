// Language files: any bytes of an existing file load as the table, without a crash or undefined
// behaviour (the line numbers are read as numbers of any size).
#include "FuzzSupport.h"

#include "support/ULang.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = ScratchPath(u"langue.txt"_s);
    WriteScratchFile(path, InputBytes(data, size));
    TLang lang;
    lang.SetDossier(QFileInfo(path).absolutePath() + u"/"_s);
    Require(lang.Charge(u"langue"_s), "an existing language file does not load");
    Require(lang.Langue() == u"langue"_s, "the loaded language is not named");
    return 0;
}
