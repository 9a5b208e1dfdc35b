/*
 * Checks the dump and build commands, which turn race and pilot bank files into JSON and back.
 * Much of it is a round trip: a file is made with the model, dumped, built again and compared byte
 * for byte, so whatever the JSON loses shows up. Other tests build from short hand-written JSON
 * and load the result through the model to see the defaults. The rest covers failures, the help
 * and the exit codes, mostly in-process through RunCli and at the end with the real program.
 */
#include "CliRun.h"
#include "CourseJson.h"
#include "fakes/Fifo.h"
#include "fakes/RaceFixture.h"
#include "fakes/TestGlobals.h"
#include "support/Ansi_.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Gives each test an empty temporary folder and reset globals. Unlike a fixture with a ready race,
// it leaves each test to write its own input files.
class KorvCli : public testing::Test
{
protected:
    void SetUp() override { ResetGlobals(); }

    QString Path(const QString& name) const { return dir_.filePath(name); }

    static TCliRun Run(const QStringList& arguments) { return RunCli(arguments); }

    // dump FILE > JSON, then build JSON OUT: the bytes of OUT.
    QByteArray DumpThenBuild(const QString& file)
    {
        // Serves races and banks alike: the Format member of the JSON tells build which kind of
        // file to write. The checks are EXPECT because ASSERT cannot be used in a function that
        // returns a value; after a failure the caller's comparison fails as well.
        const TCliRun dump = Run({u"dump"_s, file});
        EXPECT_EQ(dump.exitCode, 0) << dump.err.toStdString();
        Write(Path(u"dump.json"_s), dump.out);
        const TCliRun build = Run({u"build"_s, Path(u"dump.json"_s), Path(u"built.out"_s)});
        EXPECT_EQ(build.exitCode, 0) << build.err.toStdString();
        return Read(Path(u"built.out"_s));
    }

    static void Write(const QString& path, const QByteArray& bytes)
    {
        // The file is closed when the function returns, so the bytes are on disk before the next
        // command reads them. A failed ASSERT leaves only this function, and the test goes on.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray Read(const QString& path) { return ReadFileBytes(path); }

    QTemporaryDir dir_;
};

// The shape shared by failures of a well-formed command: code 1, nothing on the standard output,
// and a single line that starts with the program name and holds the given mention.
void ExpectOneLineError(const TCliRun& run, const QString& mention)
{
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.startsWith("korv-cli: ")) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(mention))
        << run.err.toStdString() << " does not mention " << mention.toStdString();
}

TEST_F(KorvCli, RichRaceComesBackByteForByte)
{
    const QByteArray original = RichRace()->ToBytes();
    Write(Path(u"rich.run"_s), original);
    // Compared as hexadecimal text so that a difference can be read in the failure message.
    EXPECT_EQ(DumpThenBuild(Path(u"rich.run"_s)).toHex(), original.toHex());
}

TEST_F(KorvCli, EveryTimeAndEveryByteOfTextComesBack)
{
    auto course = RichRace();
    TManche& manche = *course->Categories[0]->Series[0]->Manches[0];
    std::mt19937_64 random(7);
    // Values that a plain decimal number in JSON would lose: it has no infinity and no NaN, and
    // the sign of -0.0 is easily dropped. Comparing bytes is needed too, since -0.0 == 0.0 is true
    // and a NaN is not equal to itself.
    TTimeArray laps = {0.0,
                       -0.0,
                       std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::denorm_min(),
                       std::numeric_limits<double>::max(),
                       1.0 / 3.0,
                       12.0 / 86400.0};
    // Random bit patterns reach exponents and NaN payloads that a random number in a range would
    // not. The fixed seed gives the same 300 values at each run.
    for (int i = 0; i < 300; ++i) {
        const std::uint64_t bits = random();
        double value = 0;
        // Copies the 64 bits as they are; a cast would convert the integer to the nearest number
        // instead.
        std::memcpy(&value, &bits, sizeof value);
        laps.push_back(value);
    }
    // Must equal the length of the list set below, 309 here, as build refuses a lap count that
    // disagrees with the lap times.
    manche.Tours[1] = static_cast<std::int32_t>(laps.size());
    manche.TempsParTour[1] = laps;
    manche.TempsTotal[1] = std::nan("7");
    // Holds the characters of the bytes 1 to 255, control characters included, so the JSON text
    // has to escape what it cannot hold directly.
    QString everyCharacter;
    for (int byte = 1; byte < 256; ++byte)
        everyCharacter += FromAnsi(QByteArray(1, static_cast<char>(byte)));
    course->Categories[0]->Pilotes[1]->NomPilote = everyCharacter;
    // The same text inside a list, followed by an empty one, which must come back as an entry and
    // not be dropped.
    course->Categories[0]->Pilotes[1]->Frequences = {everyCharacter, QString()};

    const QByteArray original = course->ToBytes();
    Write(Path(u"times.run"_s), original);
    EXPECT_EQ(DumpThenBuild(Path(u"times.run"_s)).toHex(), original.toHex());
}

TEST_F(KorvCli, BankComesBackByteForByte)
{
    TLstPilotes bank;
    bank.Deplie = false;
    const auto course = RichRace();
    for (const auto& pilote : course->Categories[0]->Pilotes) {
        auto copy = std::make_unique<TPilote>();
        copy->AssignPilote(*pilote);
        // Set after AssignPilote, so that -1 is what gets saved whatever the copy brought.
        copy->Id = -1;
        bank.Add(std::move(copy));
    }
    bank.SaveToFile(Path(u"bank-pilotes.dat"_s));
    const QByteArray original = Read(Path(u"bank-pilotes.dat"_s));
    EXPECT_EQ(DumpThenBuild(Path(u"bank-pilotes.dat"_s)).toHex(), original.toHex());
    const QJsonObject json =
        QJsonDocument::fromJson(Run({u"dump"_s, Path(u"bank-pilotes.dat"_s)}).out).object();
    // The dump has to name the kind of file, since build has nothing else to tell a bank from a
    // race.
    EXPECT_EQ(json.value(u"Format"_s).toString(), u"korv-bank-pilotes"_s);
    EXPECT_EQ(json.value(u"Pilotes"_s).toArray().size(), 3);
}

TEST_F(KorvCli, DumpShowsTimesInSecondsAndRaw)
{
    Write(Path(u"rich.run"_s), RichRace()->ToBytes());
    const QJsonObject json =
        QJsonDocument::fromJson(Run({u"dump"_s, Path(u"rich.run"_s)}).out).object();
    const QJsonObject first =
        json[u"Categories"_s][0][u"Series"_s][0][u"Manches"_s][0][u"Pilotes"_s][0].toObject();
    // Stored times are fractions of a day: 0.0012 x 86400 = 103.68 s. The dump gives both, the raw
    // value for an exact rebuild and the seconds for a reader.
    EXPECT_EQ(first[u"Tours"_s].toInt(), 3);
    EXPECT_DOUBLE_EQ(first[u"TempsTotal"_s].toDouble(), 0.0012);
    EXPECT_DOUBLE_EQ(first[u"TempsTotalSecondes"_s].toDouble(), 103.68);
    EXPECT_DOUBLE_EQ(first[u"TempsParTourSecondes"_s][1].toDouble(), 30.24);
    EXPECT_DOUBLE_EQ(first[u"MeilleurTourSecondes"_s].toDouble(), 30.24);
    // A car without a best lap shows 3600 s and not zero, so it cannot pass for the fastest.
    const QJsonObject absent =
        json[u"Categories"_s][0][u"Series"_s][0][u"Manches"_s][0][u"Pilotes"_s][1].toObject();
    EXPECT_DOUBLE_EQ(absent[u"MeilleurTourSecondes"_s].toDouble(), 3600);
}

TEST_F(KorvCli, BuildPreparesARaceFromAShortScript)
{
    // Gives as little as possible: one pilot of three has an Id, the round names a pilot without
    // any result, and the second category is empty.
    Write(Path(u"entries.json"_s), R"({
        "Format": "korv-course",
        "TempsMiniParTour": 5,
        "Categories": [
            {"Libelle": "Mini-Z", "Pilotes": [
                {"NomPilote": "Zoé", "Frequences": ["27.145"]},
                {"NomPilote": "Paul", "Id": 4},
                {"NomPilote": "Marc"}],
             "Series": [{"Libelle": "Qualif N°1", "Pilotes": [{"Id": 4}],
                         "Manches": [{"Libelle": "Manche N°1", "Pilotes": [{"Id": 4}]}]}]},
            {}
        ]})");
    const TCliRun run = Run({u"build"_s, Path(u"entries.json"_s), Path(u"meeting.run"_s)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    TCourse course;
    course.LoadFromFile(Path(u"meeting.run"_s));
    ASSERT_EQ(course.Categories.Count(), 2);
    EXPECT_EQ(course.TempsMiniParTour, 5);
    const TCategorie& miniZ = *course.Categories[0];
    EXPECT_EQ(miniZ.Pilotes[0]->NomPilote, u"Zoé"_s);
    EXPECT_EQ(miniZ.Pilotes[1]->Id, 4);
    QList<std::int32_t> ids;
    for (const auto& pilote : miniZ.Pilotes)
        ids.append(pilote->Id);
    // Zoé comes before Paul in the list and still gets an Id above his 4, so an Id given in the
    // script is taken into account even when it comes later.
    EXPECT_EQ(QSet<std::int32_t>(ids.begin(), ids.end()).size(), 3) << "Ids stay unique";
    EXPECT_GT(miniZ.Pilotes[0]->Id, 4);
    const TManche& manche = *miniZ.Series[0]->Manches[0];
    // The round keeps its pilots as text, hence "4" and not the number.
    EXPECT_EQ(manche.Pilotes, QStringList{u"4"_s});
    // A pilot entered without a result gets the marker for no best lap, and the round a default
    // duration of 5.
    EXPECT_EQ(manche.MeilleurTour, TTimeArray{TManche::PasDeMeilleurTour});
    EXPECT_EQ(manche.Duree, 5);
    // The empty object still makes a usable category, with the default label and 2 best rounds.
    EXPECT_EQ(course.Categories[1]->Libelle, u"Catégorie"_s);
    EXPECT_EQ(course.Categories[1]->NbMeilleuresManches, 2);
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

// Names that Windows-1252 cannot hold keep their closest letters in the file, and the build says
// so once, on the standard error, and still succeeds.
TEST_F(KorvCli, BuildStoresTheClosestLettersAndWarnsOnce)
{
    Write(Path(u"entries.json"_s), R"({
        "Format": "korv-course",
        "Categories": [{"Libelle": "Łódź", "Pilotes": [
            {"NomPilote": "Łukasz Dvořák", "Ville": "Kraków"},
            {"NomPilote": "Erdős Pál"}]}]})");
    const TCliRun run = Run({u"build"_s, Path(u"entries.json"_s), Path(u"meeting.run"_s)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith("korv-cli: warning: ")) << run.err.toStdString();
    // Three texts change: Łódź, Łukasz Dvořák and Erdős Pál. Kraków is not counted, because
    // Windows-1252 has ó. The message quotes the first one with its place in the JSON and counts
    // the other two.
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(u"3 text(s)"_s)) << run.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(
        u"$.Categories[0].Libelle \"Łódź\" as \"Lódz\" and 2 more"_s))
        << run.err.toStdString();

    TCourse course;
    course.LoadFromFile(Path(u"meeting.run"_s));
    const TCategorie& categorie = *course.Categories[0];
    // Only the letters that do not fit are replaced: Ł and ź become L and z, while ó stays.
    EXPECT_EQ(categorie.Libelle, u"Lódz"_s);
    EXPECT_EQ(categorie.Pilotes[0]->NomPilote, u"Lukasz Dvorák"_s);
    EXPECT_EQ(categorie.Pilotes[0]->Ville, u"Kraków"_s);
    EXPECT_EQ(categorie.Pilotes[1]->NomPilote, u"Erdos Pál"_s);

    // A second build in the same process must warn again with the same text, so the count and the
    // list of changed texts cannot carry over from one run to the next.
    const TCliRun bank = Run({u"build"_s, Path(u"entries.json"_s), Path(u"again.run"_s)});
    EXPECT_EQ(bank.err, run.err) << "said at each build, once";
}

TEST_F(KorvCli, FailuresEndWithOneLineAndCodeOne)
{
    // The first 300 bytes of a valid race, so reading starts well and then runs out of data; the
    // message must say at which byte.
    Write(Path(u"cut.run"_s), RichRace()->ToBytes().left(300));
    Write(Path(u"bad.json"_s), "{\"Format\": \"korv-course\",");
    // NomPilotes is a misspelt NomPilote. An unknown member is an error and is reported with its
    // path, so a typing mistake does not silently leave a pilot without a name.
    Write(Path(u"typo.json"_s),
          R"({"Format": "korv-course", "Categories": [{"Pilotes": [{"NomPilotes": "x"}]}]})");
    Write(Path(u"laps.json"_s), R"({"Format": "korv-course", "Categories": [{"Series": [
        {"Manches": [{"Pilotes": [{"Id": 1, "Tours": 2, "TempsParTour": [0.001]}]}]}]}]})");
    // 3000000000 is above 2147483647, the largest signed 32-bit integer, so it must be refused
    // rather than wrapped to another number.
    Write(Path(u"big.json"_s),
          R"({"Format": "korv-course", "Categories": [{"NbMeilleuresManches": 3000000000}]})");
    Write(Path(u"kind.json"_s), R"({"Format": "something else"})");
    struct TCase
    {
        QStringList arguments;
        QString mention;
    };
    // Each entry pairs a command with words its error must hold, so a failure for another reason
    // does not pass. The build cases share the output o.run, which lets one check after the loop
    // cover them all.
    std::vector<TCase> cases = {
        {{u"dump"_s, Path(u"absent.run"_s)}, u"absent.run"_s},
        {{u"dump"_s, Path(u"cut.run"_s)}, u"cut.run: byte"_s},
        {{u"dump"_s, dir_.path()}, dir_.path()},
        {{u"build"_s, Path(u"bad.json"_s), Path(u"o.run"_s)}, u"bad.json: not valid JSON"_s},
        {{u"build"_s, Path(u"typo.json"_s), Path(u"o.run"_s)},
         u"$.Categories[0].Pilotes[0].NomPilotes: unknown member"_s},
        {{u"build"_s, Path(u"laps.json"_s), Path(u"o.run"_s)}, u"2 laps but 1 lap times"_s},
        {{u"build"_s, Path(u"big.json"_s), Path(u"o.run"_s)}, u"NbMeilleuresManches"_s},
        {{u"build"_s, Path(u"kind.json"_s), Path(u"o.run"_s)}, u"korv-course"_s},
        {{u"build"_s, Path(u"absent.json"_s), Path(u"o.run"_s)}, u"absent.json"_s},
    };
    // A pipe nobody writes and a device without end: refused at once, never read.
    if (HasFifo) {
        // Added only where the system has named pipes. Reading either of the two would never end,
        // so a missing check of the file kind would hang the test instead of failing it.
        ASSERT_TRUE(MakeFifo(Path(u"pipe.run"_s)));
        cases.push_back({{u"dump"_s, Path(u"pipe.run"_s)}, u"pipe.run: not a regular file"_s});
        cases.push_back({{u"dump"_s, u"/dev/zero"_s}, u"/dev/zero: not a regular file"_s});
    }
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        ExpectOneLineError(Run(c.arguments), c.mention);
    }
    EXPECT_FALSE(QFile::exists(Path(u"o.run"_s))) << "a failed build writes nothing";
}

TEST_F(KorvCli, WrongCommandLinesShowTheUsage)
{
    // No command, dump without a file, an unknown command and build without its output: each must
    // show the usage of both commands and end with 2.
    for (const QStringList& arguments :
         {QStringList{}, QStringList{u"dump"_s}, QStringList{u"frobnicate"_s, u"x"_s},
          QStringList{u"build"_s, u"a"_s}}) {
        const TCliRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains("korv-cli dump FILE")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("korv-cli build JSON OUT"));
    }
}

TEST_F(KorvCli, HelpAndVersionGoToTheStandardOutput)
{
    // Help that was asked for is a success on the standard output, whereas the usage shown after a
    // wrong command line goes to the standard error with code 2.
    for (const QString& help : {u"--help"_s, u"-h"_s}) {
        const TCliRun run = Run({help});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.contains("korv-cli dump FILE")) << run.out.toStdString();
        EXPECT_TRUE(run.err.isEmpty());
    }
    const TCliRun version = Run({u"--version"_s});
    EXPECT_EQ(version.exitCode, 0);
    // KORV_VERSION is a string literal joined to its neighbours by the compiler, so the expected
    // text follows the version the tests were built with.
    EXPECT_EQ(version.out, QByteArray("korv-cli " KORV_VERSION "\n"));
}

TEST_F(KorvCli, AnUnknownCommandOrOptionSaysWhatWasExpected)
{
    // The first looks like an option and the second like a command; both must be repeated in the
    // error with the list of expected commands.
    for (const QString& wrong : {u"--dump"_s, u"frobnicate"_s}) {
        const TCliRun run = Run({wrong, Path(u"a.run"_s)});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.startsWith("korv-cli: unknown ")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(wrong.toUtf8() + "; expected a command (dump, build,"))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("usage: korv-cli"));
    }
}

// The installed program, as a script would call it.
TEST_F(KorvCli, ProgramWritesJsonOnStdoutAndErrorsOnStderr)
{
    Write(Path(u"rich.run"_s), RichRace()->ToBytes());
    QProcess process;
    process.start(QStringLiteral(KORV_CLI_PATH), {u"dump"_s, Path(u"rich.run"_s)});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(QJsonDocument::fromJson(process.readAllStandardOutput())[u"Format"_s].toString(),
              u"korv-course"_s);

    // The same QProcess is used again, which is allowed once the first run has finished. The
    // failure must leave the standard output empty, so that a script redirecting it to a file does
    // not get an error text in place of JSON.
    process.start(QStringLiteral(KORV_CLI_PATH), {u"dump"_s, Path(u"absent.run"_s)});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    EXPECT_EQ(process.readAllStandardError().count('\n'), 1);
}

} // namespace
