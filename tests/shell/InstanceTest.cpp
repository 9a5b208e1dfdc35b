// One Korv per account: the real program started a second time hands its file to the first
// copy and ends; a lock left by a killed copy is taken over.
#include "shell/UInstanceUnique.h"

#include "fakes/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int TimeoutMs = 30000;

// korv in a fresh home of its own, without a display.
class InstanceUnique : public testing::Test
{
protected:
    InstanceUnique()
    {
        environnement.insert(u"HOME"_s, home.path());
        environnement.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
        environnement.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
        environnement.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    }
    ~InstanceUnique() override
    {
        if (korv.state() != QProcess::NotRunning) {
            korv.kill();
            korv.waitForFinished(TimeoutMs);
        }
    }

    // Where korv keeps its lock: the program's data folder, in the fresh home (on Windows the
    // user's own %APPDATA%\Korv, which no environment moves).
    QString Dossier() const
    {
#ifdef Q_OS_WIN
        return QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA")) + u"/Korv"_s;
#else
        return home.filePath(u"data/Korv"_s);
#endif
    }
    void Lance(const QStringList& arguments)
    {
        korv.setProcessEnvironment(environnement);
        korv.setWorkingDirectory(home.path());
        korv.setProcessChannelMode(QProcess::ForwardedChannels);
        korv.start(QStringLiteral(KORV_PATH), arguments);
        ASSERT_TRUE(korv.waitForStarted(TimeoutMs));
    }
    // Serves the first copy's socket while the second one runs.
    bool Termine()
    {
        return WaitFor([this] { return korv.state() == QProcess::NotRunning; }, TimeoutMs);
    }

    QTemporaryDir home;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    QProcess korv;
};

// On Windows these try the system's own locks and named pipes, under names that say so.
#ifdef Q_OS_WIN
using WindowsInstanceUnique = InstanceUnique;
#define INSTANCE_TEST(name) TEST_F(WindowsInstanceUnique, name)
#else
#define INSTANCE_TEST(name) TEST_F(InstanceUnique, name)
#endif

INSTANCE_TEST(FaultSecondKorvHandsItsFileToTheFirstAndEnds)
{
    TInstanceUnique premiere(Dossier());
    ASSERT_EQ(premiere.Prend(QString()), TInstanceUnique::TRole::Premiere);
    QStringList demandes;
    QObject::connect(&premiere, &TInstanceUnique::Demande,
                     [&demandes](const QString& fichier) { demandes << fichier; });

    Lance({u"course d'hiver.run"_s});
    ASSERT_TRUE(Termine());
    EXPECT_EQ(korv.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(korv.exitCode(), 0);
    ASSERT_TRUE(WaitFor([&] { return !demandes.isEmpty(); }));
    EXPECT_EQ(demandes, QStringList{home.filePath(u"course d'hiver.run"_s)});

    // Started without a file, it brings the first copy's window to the front.
    Lance({});
    ASSERT_TRUE(Termine());
    EXPECT_EQ(korv.exitCode(), 0);
    ASSERT_TRUE(WaitFor([&] { return demandes.size() == 2; }));
    EXPECT_EQ(demandes[1], QString());
}

INSTANCE_TEST(FaultLockOfAKilledKorvIsTakenOver)
{
    Lance({});
    const QString verrou = QDir(Dossier()).filePath(u"korv.lock"_s);
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(verrou); }, TimeoutMs));
    {
        TInstanceUnique seconde(Dossier());
        EXPECT_EQ(seconde.Prend(QString()), TInstanceUnique::TRole::Seconde);
        EXPECT_EQ(seconde.PidPremiere(), korv.processId());
    }
    korv.kill();
    ASSERT_TRUE(korv.waitForFinished(TimeoutMs));

    TInstanceUnique apres(Dossier());
    EXPECT_EQ(apres.Prend(QString()), TInstanceUnique::TRole::Premiere);
}

} // namespace
