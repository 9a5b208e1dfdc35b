/*
 * Checks how a tracer reads and writes ".trk" files. Expected and damaged files are built byte by
 * byte with TrkBytes, apart from the tracer's own code, so an error made alike in saving and
 * loading cannot hide. A successful save or load takes over the file's name and clears the
 * modified mark. A refused file raises ETrackFileError and leaves the area, points, name and
 * selection as they were, while a missing file is passed over without an error.
 */
#include "fakes/Fifo.h"
#include "fakes/TestGlobals.h"
#include "support/ULang.h"
#include "track/TrackFixtures.h"
#include "track/UTrack.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TrackFile : public ::testing::Test, public TTracerFixture
{
};

const std::vector<TTrkPoint> FivePoints = {
    {90, 100, 60}, {120, 500, 75}, {90, 900, 60}, {60, 900, 540}, {90, 100, 540}};

TEST_F(TrackFile, SavedFileHoldsSizeCountThenWidthXYOfEachPoint)
{
    SetPoints(FivePoints, 1000, 600);
    const QString path = Path(u"saved.trk"_s);
    tracer.SaveToFile(path);

    const QByteArray bytes = ReadBytes(path);
    // 12 bytes of header and 12 for each point, 72 in all.
    EXPECT_EQ(bytes.size(), 12 + 12 * 5);
    EXPECT_EQ(bytes, TrkBytes(1000, 600, FivePoints));
    // SetPoints leaves the file name empty, so this name can come from the save alone.
    EXPECT_EQ(tracer.FileName(), path);
}

TEST_F(TrackFile, RoundTripKeepsSizePointsAndWidths)
{
    SetPoints(FivePoints, 2500, 1300);
    const QString path = Path(u"round.trk"_s);
    tracer.SaveToFile(path);

    // A second tracer with its own default track, so nothing that the first one holds in memory
    // can pass for loaded data.
    TTracerFixture other;
    other.tracer.LoadFromFile(path);
    EXPECT_EQ(other.tracer.GetSize(), QSize(2500, 1300));
    ASSERT_EQ(other.tracer.Points().Count(), 5);
    for (int i = 0; i < 5; ++i) {
        const TCurvPoint* point = other.tracer.Points()[i];
        EXPECT_EQ(point->width, FivePoints[std::size_t(i)].width);
        EXPECT_EQ(point->x, FivePoints[std::size_t(i)].x);
        EXPECT_EQ(point->y, FivePoints[std::size_t(i)].y);
    }
    EXPECT_EQ(other.tracer.FileName(), path);
}

TEST_F(TrackFile, SavingClearsTheModifiedMarkAndOverwrites)
{
    const QString path = Path(u"over.trk"_s);
    // Longer than the 60 bytes saved below, so old bytes left at the end would show in the size.
    WriteBytes(path, QByteArray(500, 'x'));
    tracer.MouseDown(Qt::LeftButton, 900, 60);
    tracer.MouseMove(700, 300);
    ASSERT_TRUE(tracer.IsModified());

    tracer.SaveToFile(path);
    EXPECT_FALSE(tracer.IsModified());
    EXPECT_EQ(ReadBytes(path).size(), 12 + 12 * 4);
}

TEST_F(TrackFile, LoadingClearsTheModifiedMarkAndTheSelection)
{
    const QString path = Path(u"five.trk"_s);
    WriteBytes(path, TrkBytes(1000, 600, FivePoints));
    // Presses on the last point, then drags it, so that there is both an edit and a selection for
    // the load to clear.
    tracer.MouseDown(Qt::LeftButton, 100, 540);
    tracer.MouseMove(150, 500);
    tracer.MouseUp();

    ASSERT_TRUE(tracer.IsModified());
    tracer.LoadFromFile(path);
    EXPECT_FALSE(tracer.IsModified()) << "the track is its file again";
    EXPECT_EQ(tracer.Selected(), -1);
    EXPECT_EQ(tracer.Points().Count(), 5);
}

TEST_F(TrackFile, MissingFileChangesNothing)
{
    tracer.SetFileName(u"current.trk"_s);
    // Unlike a damaged file, a missing one raises nothing, so a caller that has to tell it from a
    // load must check for the file itself.
    EXPECT_NO_THROW(tracer.LoadFromFile(Path(u"absent.trk"_s)));
    EXPECT_EQ(tracer.FileName(), u"current.trk"_s);
    EXPECT_EQ(tracer.Points().Count(), 4);
}

TEST_F(TrackFile, BrokenFilesAreRefusedAndTheTrackStaysAsItWas)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        const char* reason;
    };
    const std::vector<TTrkPoint> two = {{90, 1, 2}, {90, 3, 4}};
    // Two points take 24 bytes, so a count of 3, which needs 36, has to be refused. For 0x7fffffff
    // points the size in bytes goes past 32 bits, so a check that multiplied in that type could
    // overflow and let the count through.
    const Case cases[] = {
        {"empty file", {}, "tronqué"},
        {"header cut short", TrkBytes(1000, 600, {}).left(8), "tronqué"},
        {"no point", TrkBytes(1000, 600, 0, {}), "aucun point"},
        {"negative count", TrkBytes(1000, 600, -3, two), "négatif"},
        {"count beyond the data", TrkBytes(1000, 600, 3, two), "3 points annoncés"},
        {"absurd count", TrkBytes(1000, 600, 0x7fffffff, two), "annoncés"},
        {"last point cut short", TrkBytes(1000, 600, two).chopped(1), "annoncés"},
        {"zero width area", TrkBytes(0, 600, two), "dimensions"},
        {"negative height area", TrkBytes(1000, -5, two), "dimensions"},
    };
    // The area and the number of points differ from the default track's, so a tracer that was
    // reset after a refusal would be noticed too.
    SetPoints(FivePoints, 1200, 700);
    tracer.SetFileName(u"current.trk"_s);
    // The view of 1000 × 600 pixels now covers 1200 × 700 cm, so the press has to be converted and
    // cannot use centimetres as pixels.
    const QPoint second = tracer.ToPixels(500, 75);
    tracer.MouseDown(Qt::LeftButton, second.x(), second.y());
    ASSERT_EQ(tracer.Selected(), 1);

    for (const Case& c : cases) {
        const QString path = Path(u"broken.trk"_s);
        WriteBytes(path, c.bytes);
        // Another type of exception is not caught here and fails the test.
        try {
            tracer.LoadFromFile(path);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const ETrackFileError& error) {
            const QString message = QString::fromStdString(error.what());
            EXPECT_TRUE(message.contains(u"broken.trk"_s)) << c.what;
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason)))
                << c.what << ": " << error.what();
        }
        EXPECT_EQ(tracer.GetSize(), QSize(1200, 700)) << c.what;
        EXPECT_EQ(tracer.Points().Count(), 5) << c.what;
        EXPECT_EQ(tracer.FileName(), u"current.trk"_s) << c.what;
        EXPECT_EQ(tracer.Selected(), 1) << c.what;
    }
}

// A pipe would wait for a writer and a device would never end: given as a track, they are
// refused at once. The reasons are told in the language of the interface.
TEST_F(TrackFile, FaultPipesAndDevicesAreRefusedInTheInterfacesLanguage)
{
    struct TRemet
    {
        // Runs on every way out, including the early returns of ASSERT_TRUE and GTEST_SKIP, so the
        // English texts do not leak into later tests.
        ~TRemet() { ResetGlobals(); }
    } remet;
    Lang().SetDossier(QStringLiteral(KORV_LANGUAGE_DIR));
    ASSERT_TRUE(Lang().Charge(u"english"_s));
    const QString pipe = Path(u"pipe.trk"_s);
    // Has to come before the load: without a pipe at that path, the file would just be missing and
    // raise nothing.
    if (!HasFifo)
        GTEST_SKIP() << "no named pipe in this file system";
    ASSERT_TRUE(MakeFifo(pipe));
    const QString vide = Path(u"empty.trk"_s);
    WriteBytes(vide, TrkBytes(1000, 600, 0, {}));
    const struct
    {
        QString path;
        QString message;
    } cases[] = {
        {pipe, u"Track file \"pipe.trk\" cannot be read: not a regular file"_s},
        {u"/dev/zero"_s, u"Track file \"zero\" cannot be read: not a regular file"_s},
        {vide, u"Track file \"empty.trk\" cannot be read: the track has no point"_s},
    };
    for (const auto& c : cases) {
        try {
            tracer.LoadFromFile(c.path);
            ADD_FAILURE() << c.path.toStdString() << " was accepted";
        } catch (const ETrackFileError& error) {
            // The whole message is compared: it names the file without its folder.
            EXPECT_EQ(QString::fromStdString(error.what()), c.message);
        }
    }
}

TEST_F(TrackFile, TrailingBytesAfterThePointsAreIgnored)
{
    const QString path = Path(u"longer.trk"_s);
    // Five points are announced and present; the seven bytes beyond them are not counted as an
    // error. Too few bytes for the count are refused, too many are not.
    WriteBytes(path, TrkBytes(1000, 600, FivePoints) + QByteArray(7, '\0'));
    tracer.LoadFromFile(path);
    EXPECT_EQ(tracer.Points().Count(), 5);
}

TEST_F(TrackFile, FailedSaveKeepsNameAndModifiedMark)
{
    tracer.MouseDown(Qt::LeftButton, 900, 60);
    tracer.MouseMove(700, 300);
    tracer.SetFileName(u"current.trk"_s);
    // The folder does not exist, so the file cannot be created. The name and the mark must change
    // after a successful write, not before, or the edit would look saved.
    EXPECT_THROW(tracer.SaveToFile(Path(u"no-such-folder/t.trk"_s)), ETrackFileError);
    EXPECT_EQ(tracer.FileName(), u"current.trk"_s);
    EXPECT_TRUE(tracer.IsModified());
}

} // namespace
