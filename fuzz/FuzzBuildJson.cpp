// korv-cli build: any JSON either builds a file or fails with one line, and a built file dumps
// and builds again to the same bytes.
#include "FuzzSupport.h"

#include "tools/CliRun.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

int Run(const QStringList& arguments, QByteArray& output)
{
    const TCliRun run = RunCli(arguments);
    Require(run.exitCode == 0 || !run.err.isEmpty(), "a failure without a message");
    output = run.out;
    return run.exitCode;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString json = ScratchPath(u"input.json"_s);
    const QString built = ScratchPath(u"built.run"_s);
    QFile::remove(built);
    WriteScratchFile(json, InputBytes(data, size));
    QByteArray output;
    const int code = Run({u"build"_s, json, built}, output);
    Require(code == 0 || code == 1, "build ends with neither success nor failure");
    if (code != 0)
        return 0;

    QByteArray dumped;
    Require(Run({u"dump"_s, built}, dumped) == 0, "a built file does not dump");
    const QString dumpPath = ScratchPath(u"dumped.json"_s);
    const QString rebuilt = ScratchPath(u"rebuilt.run"_s);
    WriteScratchFile(dumpPath, dumped);
    Require(Run({u"build"_s, dumpPath, rebuilt}, output) == 0, "a dump does not build");
    Require(ReadScratchFile(rebuilt) == ReadScratchFile(built), "dump then build changes the file");
    return 0;
}
