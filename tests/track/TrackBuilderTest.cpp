/*
 * Checks the conversions behind the track window: fitting the image and the printed page, writing
 * lengths and status texts, choosing a picture format and saving the picture. Most tests run a
 * table of inputs through one free function; the status bar test drives a real TTrack first, and
 * the last test writes to a temporary folder. Sizes are cut down to whole pixels, and lengths go
 * in as centimetres and come out as metres.
 */
#include "fakes/QtPrinters.h"
#include "track/UTrack.h"
#include "track/UTrackBuilder.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TrackBuilder, ImageTakesTheWidthOrTheHeightInTheTracksProportions)
{
    struct TCase
    {
        QSize client, track, image;
    };
    // The side that runs out first decides. At 790 wide a 1000 × 600 track needs 474 of height;
    // with 400 the height rules and the width is 400 × 1000 / 600 = 666.67, cut to 666. An empty
    // or negative client area still gives 1 × 1, not an empty image.
    const TCase cases[] = {
        {{790, 474}, {1000, 600}, {790, 474}},
        {{790, 400}, {1000, 600}, {666, 400}},
        {{400, 800}, {1000, 600}, {400, 240}},
        {{0, 0}, {1000, 600}, {1, 1}},
        {{-20, 300}, {1000, 600}, {1, 1}},
        {{800, 600}, {0, 0}, {600, 600}}, // an impossible area is drawn square
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FitImage(c.client, c.track), c.image)
            << c.client.width() << "x" << c.client.height();
}

TEST(TrackBuilder, MetresAreShortestDecimalsWithAPointInAnyLocale)
{
    const QLocale before;
    // French writes decimals with a comma, so a conversion that followed the default locale would
    // fail here. The default is shared by the whole process and has to be put back at the end.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // The last value does not fit in 32 bits, and 1205 checks that the zero after the point is
    // kept.
    const std::pair<std::int64_t, QString> cases[] = {
        {1000, u"10"_s}, {1250, u"12.5"_s}, {1205, u"12.05"_s}, {2560, u"25.6"_s},
        {5, u"0.05"_s},  {0, u"0"_s},       {-150, u"-1.5"_s},  {12345678901, u"123456789.01"_s},
    };
    for (const auto& [centimetres, text] : cases)
        EXPECT_EQ(Metres(centimetres), text) << centimetres;
    QLocale::setDefault(before);
}

TEST(TrackBuilder, StatusBarOfANewTrackAndOfAnEditedOne)
{
    QTemporaryDir folder;
    TTrack track(folder.filePath(u"none.bmp"_s));
    track.SetViewSize(1000, 600);
    // In order: the modified mark, the area, the track length and the selected point's position,
    // which reads as zero while nothing is selected.
    const std::array<QString, 4> fresh = {QString(), u"10m x 6m"_s, u"25.6m"_s,
                                          u"x = 0m  ; y = 0m"_s};
    EXPECT_EQ(StatusTexts(track, u"Modifié"_s), fresh);

    track.SetSize(1250, 600);
    track.MouseDown(Qt::LeftButton, 720, 60); // on the point at (900, 60) cm, now 720 px
    // At 0.8 px per cm, 290 px is 362.5 cm, which snaps up to 375. The height keeps 1 px per cm,
    // so 360 snaps to 375 as well.
    track.MouseMove(290, 360);
    track.MouseUp();
    const auto edited = StatusTexts(track, u"Modifié"_s);
    EXPECT_EQ(edited[0], u"Modifié"_s);
    EXPECT_EQ(edited[1], u"12.5m x 6m"_s);
    EXPECT_EQ(edited[3], u"x = 3.75m  ; y = 3.75m"_s);
}

TEST(TrackBuilder, PrintFillsThePageWidthOrHeightKeepingTheProportions)
{
    struct TCase
    {
        QSize page, picture;
        QRect expected;
    };
    // The first picture fills the width: 4760 × 474 / 790 = 2856. The third would need a height of
    // 9520 at full width, so it fills the 6779 of height instead and is 3389 wide.
    const TCase cases[] = {
        {{4760, 6779}, {790, 474}, {0, 0, 4760, 2856}},
        {{6779, 4760}, {790, 474}, {0, 0, 6779, 4067}},
        {{4760, 6779}, {300, 600}, {0, 0, 3389, 6779}},
        {{4760, 6779}, {0, 0}, {}},
    };
    for (const TCase& c : cases) {
        const QRect rect = PrintRect(c.page, c.picture);
        EXPECT_EQ(rect, c.expected) << c.picture.width() << "x" << c.picture.height();
        // An empty rectangle is contained in nothing, so the case of the empty picture needs its
        // own way through.
        EXPECT_TRUE(QRect(QPoint(0, 0), c.page).contains(rect) || rect.isEmpty());
    }
}

TEST(TrackBuilder, PictureFormatFollowsTheExtension)
{
    struct TCase
    {
        QString path, target;
        TFormatImage format;
    };
    // The extension is compared without regard to case. An unknown one is kept and .jpg is added
    // after it, so the name always matches the format written.
    const TCase cases[] = {
        {u"/t/piste.jpg"_s, u"/t/piste.jpg"_s, TFormatImage::Jpeg},
        {u"/t/piste.JPEG"_s, u"/t/piste.JPEG"_s, TFormatImage::Jpeg},
        {u"/t/piste.bmp"_s, u"/t/piste.bmp"_s, TFormatImage::Bmp},
        {u"/t/piste.Bmp"_s, u"/t/piste.Bmp"_s, TFormatImage::Bmp},
        {u"/t/piste"_s, u"/t/piste.jpg"_s, TFormatImage::Jpeg},
        {u"/t/piste.png"_s, u"/t/piste.png.jpg"_s, TFormatImage::Jpeg},
    };
    for (const TCase& c : cases) {
        const TCibleImage cible = CibleImage(c.path);
        EXPECT_EQ(cible.path, c.target);
        EXPECT_EQ(cible.format, c.format) << c.path.toStdString();
    }
}

TEST(TrackBuilder, APictureThatCannotBeWrittenRaisesAndLeavesNoFile)
{
    QTemporaryDir folder;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString missingFolder = folder.filePath(u"nowhere/piste.jpg"_s);
    EXPECT_THROW(SauveImage(picture, CibleImage(missingFolder)), EImageError);
    EXPECT_FALSE(QFileInfo::exists(missingFolder));

    const QString path = folder.filePath(u"piste.bmp"_s);
    SauveImage(picture, CibleImage(path));
    EXPECT_EQ(QImage(path).size(), QSize(40, 30));
    // Lists the whole folder, so a partial or temporary file left by either save would show.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{u"piste.bmp"_s});
}

} // namespace
