/*
 * Runs the screenshot tour program once per language in a separate process and checks the files it
 * leaves. The process gets an empty home folder and no display, and writes its pictures, cut.txt
 * and index.txt to a temporary folder. These are read only after it has ended with exit code 0.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Four minutes for one language. The limit has to be passed explicitly, as QProcess waits only 30
// seconds by default.
constexpr int TimeoutMs = 240000;

} // namespace

class Tour : public testing::TestWithParam<const char*>
{
};

// The screenshot tour runs through every window of a fresh start in each language and leaves, for
// each line of its index, a real picture, with no text shown cut; the windows a race night
// cannot do without are all there.
TEST_P(Tour, EveryWindowOfTheTourLeavesAPictureNamedInTheIndexWithNoTextCut)
{
    const QString langue = QString::fromLatin1(GetParam());
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    QProcess tour;
    // Starts from the real environment, so that library and search paths still work, and changes
    // only what would affect the result.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // This and the XDG folders keep the user's own settings from being read or changed.
    env.insert(u"HOME"_s, dossier.filePath(u"home"_s));
    env.insert(u"XDG_CONFIG_HOME"_s, dossier.filePath(u"home/.config"_s));
    env.insert(u"XDG_DATA_HOME"_s, dossier.filePath(u"home/.local/share"_s));
    env.insert(u"XDG_STATE_HOME"_s, dossier.filePath(u"home/.local/state"_s));
    // Spanish also runs under the English locale, so its language can only come from the argument
    // passed to the program.
    env.insert(u"LANG"_s, langue == u"fr"_s ? u"fr_FR.UTF-8"_s : u"en_GB.UTF-8"_s);
    // LC_ALL would take precedence over LANG.
    env.remove(u"LC_ALL"_s);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    tour.setProcessEnvironment(env);
    // Passes the program's output through to the test log, while its errors stay available to be
    // read below.
    tour.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    tour.start(QString::fromUtf8(KORV_TOUR_PATH), {dossier.path(), langue});
    ASSERT_TRUE(tour.waitForFinished(TimeoutMs));
    const QByteArray erreurs = tour.readAllStandardError();
    ASSERT_EQ(tour.exitCode(), 0) << erreurs.constData();
    EXPECT_FALSE(erreurs.contains("no modal window opened")) << erreurs.constData();

    QFile coupes(dossier.filePath(u"cut.txt"_s));
    ASSERT_TRUE(coupes.open(QIODevice::ReadOnly | QIODevice::Text));
    // Compared as text rather than tested for emptiness, so a failure prints the cut texts.
    EXPECT_EQ(coupes.readAll().toStdString(), "");

    QFile index(dossier.filePath(u"index.txt"_s));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList noms;
    // The newline at the end of the index gives an empty last part, which is skipped.
    for (const QByteArray& ligne : index.readAll().split('\n')) {
        if (ligne.isEmpty())
            continue;
        const QList<QByteArray> champs = ligne.split('\t');
        ASSERT_EQ(champs.size(), 2) << ligne.constData();
        const QString fichier = QString::fromUtf8(champs[0]);
        EXPECT_FALSE(champs[1].isEmpty()) << ligne.constData();
        // A missing or unreadable picture gives a null image of width 0, which fails the size
        // checks.
        const QImage image(dossier.filePath(fichier));
        EXPECT_GE(image.width(), 200) << fichier.toStdString();
        EXPECT_GE(image.height(), 150) << fichier.toStdString();
        // Drops the first two parts between dashes and the extension, so a name ending in
        // -photo-chooser-1.png after its two prefixes becomes photo-chooser-1.
        noms << fichier.section(u'-', 2).section(u'.', 0, 0);
    }
    // Catches pictures that the index does not name. Subfolders are not searched, so the home
    // folder does not count.
    EXPECT_EQ(QDir(dossier.path()).entryList({u"*.png"_s}).size(), noms.size());
    // A minimum and not the full list: further windows may be added to the tour without changing
    // this test.
    for (const QString& attendu : {u"splash"_s,           u"main"_s,
                                   u"pilot-editor"_s,     u"photo-chooser-1"_s,
                                   u"pilot-list-1"_s,     u"pilot-bank"_s,
                                   u"series"_s,           u"standings-laps"_s,
                                   u"standings-points"_s, u"heat-during"_s,
                                   u"heat-after-2"_s,     u"heat-after-3"_s,
                                   u"finals-series"_s,    u"track-builder"_s,
                                   u"season"_s,           u"season-merged"_s,
                                   u"season-buggy"_s,     u"options-1"_s,
                                   u"options-7"_s,        u"wiimote"_s,
                                   u"training-public"_s,  u"training-chrono"_s,
                                   u"lap-record-lapz"_s,  u"about"_s})
        EXPECT_TRUE(noms.contains(attendu)) << attendu.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, Tour, testing::Values("fr", "en", "es"));
