// The update server's version file: a version read from it writes as a text that reads as the
// same version, and nothing else is ever taken for a version.
#include "FuzzSupport.h"

#include "shell/UVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body = InputBytes(data, size);
    const auto version = VersionFromFile(body);
    if (!version)
        return 0;
    Require(body.size() <= VersionFileMaxBytes, "a version from an oversized file");
    const QString text = version->Text();
    const auto relue = TVersion::Parse(text);
    Require(relue.has_value() && *relue == *version, "a version's text reads differently");
    Require(VersionFromFile(text.toLatin1()) == version, "a version file reads differently");
    return 0;
}
