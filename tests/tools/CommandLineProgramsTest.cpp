// The programs as a shell calls them: --version, --help and a wrong option (lapz-sim, which needs
// a pseudo-terminal, is not a Windows program).
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One program under test. Its name must match what the program prints, since the tests compare it
// with the version line, the usage and the start of the errors.
struct TProgram
{
    QString name;
    QString path;
    QStringList helpMentions; // the arguments and options --help must show
};

const TProgram Programs[] = {
    {u"korv"_s, QStringLiteral(KORV_PATH), {u"FILE.run"_s, u"--version"_s}},
    {u"korv-cli"_s,
     QStringLiteral(KORV_CLI_PATH),
     {u"korv-cli dump FILE"_s, u"korv-cli standings"_s, u"korv-cli replay"_s, u"--version"_s}},
#ifndef Q_OS_WIN
    {u"lapz-sim"_s,
     QStringLiteral(LAPZ_SIM_PATH),
     {u"--link PATH"_s, u"--cars N"_s, u"--noise RATE"_s, u"--version"_s}},
#endif
};

struct TRun
{
    // Stays -1 when the program does not start, does not finish in time or crashes, which no test
    // accepts as an exit code.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs without a display, as over ssh: --help and --version must not need one.
TRun RunProgram(const QString& path, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    // Replaces any inherited value, such as offscreen, that would let a graphical program start
    // without a display. With xcb and no DISPLAY, a program that opens its graphical side before
    // handling --help or --version fails here.
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    process.setProcessEnvironment(environment);
    process.start(path, arguments);
    if (!process.waitForFinished(30000))
        return {};
    // exitCode() means something only after a normal exit, so a crash is turned into -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(CommandLinePrograms, VersionPrintsTheNameAndTheBuildVersion)
{
    for (const TProgram& program : Programs) {
        SCOPED_TRACE(program.name.toStdString());
        const TRun run = RunProgram(program.path, {u"--version"_s});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The whole output is compared, so an extra line or a missing line end fails too.
        EXPECT_EQ(run.out, program.name + u' ' + QStringLiteral(KORV_VERSION) + u'\n');
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
}

TEST(CommandLinePrograms, HelpShowsTheUsageOnStandardOutput)
{
    for (const TProgram& program : Programs) {
        SCOPED_TRACE(program.name.toStdString());
        const TRun run = RunProgram(program.path, {u"--help"_s});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(u"usage: "_s + program.name)) << run.out.toStdString();
        for (const QString& mention : program.helpMentions)
            EXPECT_TRUE(run.out.contains(mention)) << mention.toStdString();
    }
}

TEST(CommandLinePrograms, AWrongOptionIsNamedWithTheUsageAndExitsWithTwo)
{
    for (const TProgram& program : Programs) {
        SCOPED_TRACE(program.name.toStdString());
        // An option that none of the programs knows. The error must start with the program name,
        // repeat the option and show the usage, all on the standard error.
        const TRun run = RunProgram(program.path, {u"--frobnicate"_s});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith(program.name + u": "_s)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(u"frobnicate"_s)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(u"usage: "_s + program.name)) << run.err.toStdString();
    }
}

} // namespace
