/*
 * Drives the update check against a local HTTP server, from reading the version file to starting a
 * verified installer. The fixture gives a test its own temporary folder, server, signing key and
 * marker path. Fake installers and tools write the marker when they run, which is how a start is
 * proved or ruled out. The calls go in order, Check, Download, TakeInstaller, then Start, with a
 * wait after each transfer because it goes on after the call returns. Failures are judged by the
 * state, by a part of the French error text and by what is left in the temporary folder.
 */
#include "fakes/LocalHttpServer.h"
#include "fakes/TempFolder.h"
#include "fakes/TestGlobals.h"
#include "fakes/TestSigningKey.h"
#include "fakes/WaitFor.h"
#include "shell/UFetcher.h"
#include "shell/UUpdate.h"
#include "shell/UUpdateCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using TRoute = TLocalHttpServer::TRoute;

// The installer of these tests is a script, started as it is.
constexpr TInstallerKind Kind = TInstallerKind::Program;

// Short, so that the stalled answer fails quickly. Tests that hold a transfer open on purpose pass
// the fetcher's default instead, or this limit could end the transfer before they act.
constexpr int StallTimeoutMs = 300;

// Every test downloads into a temporary folder of its own, so a file left behind shows.
class UpdateCheckTest : public testing::Test
{
protected:
    // A failed assertion here makes the framework skip the test body, so the tests can count on
    // the folders and the listening server.
    void SetUp() override
    {
        ResetGlobals();
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(QDir().mkpath(temp.filePath(u"tmp"_s)));
        // While this object lives, QDir::tempPath() gives this subfolder. The marker lies one
        // level above it, so it is not counted among the leftovers.
        tmp = std::make_unique<TTempFolder>(temp.filePath(u"tmp"_s));
        ASSERT_TRUE(server.Listening());
        marker = temp.filePath(u"installer-ran"_s);
    }
    void TearDown() override { tmp.reset(); }

    // The running version defaults to 2.1, so a published 2.2 is newer, 2.0 older and 2.1 equal.
    TUpdateConfig Config(const QString& running = u"2.1"_s, int timeoutMs = StallTimeoutMs) const
    {
        return {server.Address(), publisher.PublicKey(), running, timeoutMs, Kind};
    }
    // Hidden entries count too. The listing does not go down into folders, so a download folder
    // counts as one entry whatever it holds.
    QStringList LeftInTemp() const
    {
        QStringList left;
        QDir dir(temp.filePath(u"tmp"_s));
        for (const QFileInfo& info :
             dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            left << info.fileName();
        return left;
    }
    // True means that the transfer is over, not that it succeeded: a failed check ends as well, so
    // callers look at the state or the error afterwards.
    static bool CheckEnds(TUpdateCheck& check)
    {
        return WaitFor([&check] { return !check.Transferring(); });
    }
    // An installer that leaves the marker file when it runs.
    QByteArray Installer() const { return "#!/bin/sh\ntouch '" + marker.toLocal8Bit() + "'\n"; }
    // Serves the three files an update needs. The signature is served as given, so it must already
    // match both the version and the installer.
    void Publish(const QString& version, const QByteArray& installer, const QByteArray& signature)
    {
        server.Set(VersionFilePath(), TRoute{200, version.toLatin1() + "\n"});
        server.Set(InstallerPath(Kind), TRoute{200, installer});
        server.Set(SignaturePath(Kind), TRoute{200, signature});
    }
    // The signature covers the version together with the installer bytes. The parse result is used
    // unchecked, so the version must be one that TVersion::Parse accepts.
    QByteArray SignedBy(const TTestSigningKey& key, const QString& version,
                        const QByteArray& installer) const
    {
        return key.Sign(SignedMessage(*TVersion::Parse(version), installer));
    }

    QTemporaryDir temp;
    std::unique_ptr<TTempFolder> tmp;
    TLocalHttpServer server;
    TTestSigningKey publisher;
    // Path of the file written by whatever gets started; as long as it is absent, nothing has run.
    QString marker;
};

TEST_F(UpdateCheckTest, VersionFileAnswersGiveTheLatestVersionAndTheOffer)
{
    struct Case
    {
        const char* name;
        // Status, body and, when the third value is true, an answer that never completes.
        TRoute route;
        QString latest;
        bool offered;
        QString error; // a part of the error shown, empty when none
    };
    // The running version is 2.1. The answer "2.1.1" with notes is offered because its first line
    // alone counts and its third number, 1, beats the missing one taken as 0. The huge body starts
    // with a valid "2.2" line and is still refused, so the size limit covers the whole file and
    // not just the line that is read.
    const Case cases[] = {
        {"equal", {200, "2.1\n"}, u"2.1"_s, false, {}},
        {"newer", {200, "2.2\n"}, u"2.2"_s, true, {}},
        {"older", {200, "2.0\n"}, u"2.0"_s, false, {}},
        {"trailing blank", {200, "2.2  \n"}, u"2.2"_s, true, {}},
        {"CR LF and notes", {200, "2.1.1\r\nBug fixes\r\n"}, u"2.1.1"_s, true, {}},
        {"empty", {200, ""}, {}, false, u"aucune version"_s},
        {"404 page", {404, "<html><body><h1>Not Found</h1></body></html>"}, {}, false, u"404"_s},
        {"200 with HTML",
         {200, "<!DOCTYPE html><html><p>2.2</p></html>"},
         {},
         false,
         u"aucune version"_s},
        {"huge body", {200, "2.2\n" + QByteArray(1 << 20, 'x')}, {}, false, u"trop gros"_s},
        {"stalled", {200, "", true}, {}, false, u"ne répond plus"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Set(VersionFilePath(), c.route);
        TUpdateCheck check(Config());
        check.Check();
        ASSERT_TRUE(CheckEnds(check));
        EXPECT_EQ(check.LatestVersion(), c.latest);
        EXPECT_EQ(check.UpdateOffered(), c.offered);
        // An empty part needs its own branch: contains() is true for an empty string whatever the
        // text, so an unexpected error would pass unseen.
        if (c.error.isEmpty())
            EXPECT_EQ(check.Error(), QString());
        else
            EXPECT_TRUE(check.Error().contains(c.error)) << check.Error().toStdString();
        EXPECT_EQ(check.Progress(), QString());
        EXPECT_EQ(LeftInTemp(), QStringList());
    }
}

TEST_F(UpdateCheckTest, RefusedConnectionAndForbiddenAddressesAreShownAsErrors)
{
    // With the server closed nothing listens at its address any more, so the check has to end with
    // an error instead of an answer.
    server.Close();
    TUpdateCheck refused(Config());
    refused.Check();
    ASSERT_TRUE(CheckEnds(refused));
    EXPECT_EQ(refused.LatestVersion(), QString());
    EXPECT_FALSE(refused.UpdateOffered());
    EXPECT_TRUE(refused.Error().contains(u"injoignable"_s)) << refused.Error().toStdString();

    // The host is not a loopback address, so plain HTTP is refused, while the local server of the
    // other tests may use it. The fields left out of the braces keep their defaults.
    TUpdateCheck plainHttp({u"http://example.net"_s, publisher.PublicKey(), u"2.1"_s});
    plainHttp.Check();
    ASSERT_TRUE(CheckEnds(plainHttp));
    EXPECT_TRUE(plainHttp.Error().contains(u"HTTPS"_s)) << plainHttp.Error().toStdString();
}

TEST_F(UpdateCheckTest, SignedNewerInstallerIsVerifiedInAPrivateFolderAndStarts)
{
    const QByteArray installer = Installer();
    Publish(u"2.2"_s, installer, SignedBy(publisher, u"2.2"_s, installer));
    TUpdateCheck check(Config());
    check.Check();
    ASSERT_TRUE(CheckEnds(check));
    ASSERT_TRUE(check.UpdateOffered());
    check.Download();
    ASSERT_TRUE(CheckEnds(check));
    ASSERT_EQ(check.State(), TUpdateCheck::TState::Verified) << check.Error().toStdString();

    // Ownership passes to the caller; from here on the installer no longer depends on the check.
    std::unique_ptr<TVerifiedInstaller> verified = check.TakeInstaller();
    ASSERT_NE(verified, nullptr);
    const QFileInfo file(verified->Path());
    EXPECT_EQ(file.fileName(), u"vuradivo.exe"_s);
    // The expected path is built from the file's own parent name, so the folder may have any name
    // but must sit directly in the temporary folder: not the temporary folder itself, and not
    // deeper.
    EXPECT_EQ(file.absolutePath(), QFileInfo(temp.filePath(u"tmp"_s)).absoluteFilePath() + u'/' +
                                       file.absoluteDir().dirName());
    // In Qt's permission flags 0x0070 is the group and 0x0007 the others, so the folder and the
    // file must give neither of them any right.
    EXPECT_EQ(QFileInfo(file.absolutePath()).permissions() & 0x0077, 0);
    EXPECT_EQ(file.permissions() & 0x0077, 0);
    // Checked before Start, so that a run during download or verification would show.
    EXPECT_FALSE(QFile::exists(marker));
    ASSERT_TRUE(verified->Start());
    // Start returns without waiting for the script to finish, hence the wait for its marker.
    EXPECT_TRUE(WaitFor([this] { return QFile::exists(marker); }));
}

TEST_F(UpdateCheckTest, TheFolderOfAStartedInstallerGoesAtTheNextStartAndNoOtherFolder)
{
    const QByteArray installer = Installer();
    Publish(u"2.2"_s, installer, SignedBy(publisher, u"2.2"_s, installer));
    // Makes one verified installer by a check of its own, which is destroyed on return while the
    // installer lives on. It uses EXPECT because ASSERT cannot be used in a function that returns
    // a value.
    const auto verified = [this] {
        TUpdateCheck check(Config());
        check.Check();
        EXPECT_TRUE(CheckEnds(check));
        check.Download();
        EXPECT_TRUE(CheckEnds(check));
        return check.TakeInstaller();
    };
    // Two downloads from the same server, of which one gets started, show that the later removal
    // tells them apart.
    std::unique_ptr<TVerifiedInstaller> started = verified();
    const std::unique_ptr<TVerifiedInstaller> waiting = verified();
    ASSERT_NE(started, nullptr);
    ASSERT_NE(waiting, nullptr);
    const QString startedFolder = QFileInfo(started->Path()).absolutePath();
    ASSERT_TRUE(started->Start());
    ASSERT_TRUE(WaitFor([this] { return QFile::exists(marker); }));
    // Dropping the object after a start must leave the folder in place.
    started.reset();
    EXPECT_TRUE(QFileInfo::exists(startedFolder)) << "the installer may still read its file";
    // A folder whose name merely resembles the download folders; the removal must leave it alone.
    ASSERT_TRUE(QDir(temp.filePath(u"tmp"_s)).mkdir(u"korv-update-notes"_s));

    RemoveStartedInstallerFolders(QDir::tempPath());
    EXPECT_FALSE(QFileInfo::exists(startedFolder));
    EXPECT_TRUE(QFile::exists(waiting->Path())) << "a download not started is its owner's";
    // The two entries left are the folder of the waiting installer and the notes folder.
    EXPECT_EQ(LeftInTemp().size(), 2) << LeftInTemp().join(u' ').toStdString();
    EXPECT_TRUE(LeftInTemp().contains(u"korv-update-notes"_s));
}

// Where the publisher puts out a Debian package, the verified package is never run itself: it
// goes to pkexec with apt-get when both are found, else to xdg-open; with neither nothing starts.
TEST_F(UpdateCheckTest, AVerifiedPackageGoesToTheSystemsPackageInstaller)
{
    const TInstallerKind package = TInstallerKind::DebianPackage;
    const QByteArray bytes = "!<arch>\ndebian-binary   0           0     0     100644  4\n";
    // The routes are set by hand because Publish serves the files of the program kind.
    server.Set(VersionFilePath(), TRoute{200, "2.2\n"});
    server.Set(InstallerPath(package), TRoute{200, bytes});
    server.Set(SignaturePath(package), TRoute{200, SignedBy(publisher, u"2.2"_s, bytes)});
    const QByteArray savedPath = qgetenv("PATH");
    struct Case
    {
        const char* name;
        QStringList tools;   // the programs found on the path
        // Empty when no tool can take the package and Start has to return false.
        QStringList command; // the tools' names and the arguments before the package
    };
    // In the second case apt-get is present but pkexec is not, so the package goes to xdg-open:
    // apt-get is never called without pkexec.
    const Case cases[] = {
        {"pkexec and apt-get",
         {u"pkexec"_s, u"apt-get"_s, u"xdg-open"_s},
         {u"pkexec"_s, u"apt-get"_s, u"install"_s, u"-y"_s}},
        {"apt-get without pkexec", {u"apt-get"_s, u"xdg-open"_s}, {u"xdg-open"_s}},
        {"xdg-open only", {u"xdg-open"_s}, {u"xdg-open"_s}},
        {"neither", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The marker of the case before would otherwise satisfy the wait and be read as this
        // case's command.
        QFile::remove(marker);
        const QString bin =
            temp.filePath(u"bin-"_s + QString::fromLatin1(c.name).replace(u' ', u'-'));
        ASSERT_TRUE(QDir().mkpath(bin));
        for (const QString& tool : c.tools) {
            QFile script(QDir(bin).filePath(tool));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            // The fake tool records the path it was started by and its arguments, so both the
            // choice of program and the command line can be compared.
            script.write("#!/bin/sh\necho \"$0 $*\" > '" + marker.toLocal8Bit() + "'\n");
            script.close();
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        // The path holds this one folder, which hides any real pkexec, apt-get or xdg-open of the
        // machine. The scripts still run, since they name /bin/sh in full.
        qputenv("PATH", bin.toLocal8Bit());
        TUpdateConfig config = Config();
        config.kind = package;
        TUpdateCheck check(config);
        check.Check();
        ASSERT_TRUE(CheckEnds(check));
        check.Download();
        ASSERT_TRUE(CheckEnds(check));
        std::unique_ptr<TVerifiedInstaller> verified = check.TakeInstaller();
        ASSERT_NE(verified, nullptr) << check.Error().toStdString();
        EXPECT_EQ(QFileInfo(verified->Path()).fileName(), u"korv_amd64.deb"_s);
        const bool started = verified->Start();
        qputenv("PATH", savedPath);
        if (c.command.isEmpty()) {
            EXPECT_FALSE(started);
            continue;
        }
        ASSERT_TRUE(started);
        ASSERT_TRUE(WaitFor([this] { return QFile::exists(marker); }));
        QStringList expected;
        // Words that are tools become full paths in the fake folder, the others stay as they are.
        // The first case expects bin/pkexec, bin/apt-get, install, -y and then the package, where
        // bin stands for that folder.
        for (const QString& word : c.command)
            expected << (c.tools.contains(word) ? QDir(bin).filePath(word) : word);
        expected << verified->Path();
        QFile ran(marker);
        ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromLocal8Bit(ran.readAll()).trimmed(), expected.join(u' '));
        EXPECT_FALSE(QFileInfo(verified->Path()).isExecutable()) << "a package is never run";
    }
}

TEST_F(UpdateCheckTest, AnyDoubtDeletesTheInstallerAndStartsNothing)
{
    const QByteArray installer = Installer();
    QByteArray altered = installer;
    // The byte before the final newline is the script's closing quote; flipping its lowest bit
    // turns 0x27 into 0x26. The length stays the same, so only the content can give the change
    // away.
    altered[altered.size() - 2] = char(altered[altered.size() - 2] ^ 0x01);
    const TTestSigningKey stranger;
    struct Case
    {
        const char* name;
        QByteArray served;
        std::optional<QByteArray> signature; // no signature published when empty
    };
    // In the fourth case the signature is genuine but was made for 2.0. The server announces 2.2,
    // so the message checked carries another version and the signature does not match.
    const Case cases[] = {
        {"one byte flipped", altered, SignedBy(publisher, u"2.2"_s, installer)},
        {"no signature", installer, std::nullopt},
        {"another key", installer, SignedBy(stranger, u"2.2"_s, installer)},
        {"older signed installer passed off as newer", installer,
         SignedBy(publisher, u"2.0"_s, installer)},
        {"signature of another length", installer, QByteArray(63, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Set(VersionFilePath(), TRoute{200, "2.2\n"});
        server.Set(InstallerPath(Kind), TRoute{200, c.served});
        server.Set(SignaturePath(Kind),
                   c.signature ? TRoute{200, *c.signature} : TRoute{404, "<h1>"});
        TUpdateCheck check(Config());
        check.Check();
        ASSERT_TRUE(CheckEnds(check));
        check.Download();
        ASSERT_TRUE(CheckEnds(check));
        // A doubt withdraws everything at once: there is no installer to take, no offer remains,
        // and the download is gone while the check itself is still alive.
        EXPECT_EQ(check.State(), TUpdateCheck::TState::Failed);
        EXPECT_TRUE(check.Error().contains(u"vérifié"_s)) << check.Error().toStdString();
        EXPECT_EQ(check.TakeInstaller(), nullptr);
        EXPECT_FALSE(check.UpdateOffered());
        EXPECT_EQ(LeftInTemp(), QStringList());
    }
    // Lets queued events run first, so that a start still pending would have its chance to show.
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(UpdateCheckTest, AnOlderOrEqualVersionIsNeverDownloaded)
{
    const QByteArray installer = Installer();
    for (const QString& version : {u"2.0"_s, u"2.1"_s}) {
        Publish(version, installer, SignedBy(publisher, version, installer));
        TUpdateCheck check(Config());
        check.Check();
        ASSERT_TRUE(CheckEnds(check));
        // Called although nothing is offered. It must do nothing, so there is no transfer to wait
        // for: the state stays Known and the server sees no request for the installer.
        check.Download();
        EXPECT_EQ(check.State(), TUpdateCheck::TState::Known);
        EXPECT_FALSE(server.Requested().contains(InstallerPath(Kind)));
    }
}

TEST_F(UpdateCheckTest, AbortDuringTheDownloadLeavesNoPartialFile)
{
    server.Set(VersionFilePath(), TRoute{200, "2.2\n"});
    // The server sends 20000 bytes and then holds the answer open, which keeps the download
    // unfinished for as long as the test needs.
    server.Set(InstallerPath(Kind), TRoute{200, QByteArray(20000, 'i'), true});
    TUpdateCheck check(Config(u"2.1"_s, TFetcher::DefaultTimeoutMs));
    check.Check();
    ASSERT_TRUE(CheckEnds(check));
    check.Download();
    // Waiting for the request makes sure that the abort hits a running download and not one yet to
    // begin.
    ASSERT_TRUE(WaitFor([this] { return server.Requested().contains(InstallerPath(Kind)); }));
    EXPECT_EQ(LeftInTemp().size(), 1);
    EXPECT_TRUE(check.Transferring());
    // Takes effect before it returns: the transfer is over and the partial file deleted with no
    // wait in between. The version learned by the check is kept.
    check.Abort();
    EXPECT_FALSE(check.Transferring());
    EXPECT_EQ(check.Progress(), QString());
    EXPECT_EQ(LeftInTemp(), QStringList());
    EXPECT_EQ(check.LatestVersion(), u"2.2"_s);
}

TEST_F(UpdateCheckTest, DestroyingTheCheckDuringATransferLeavesNothing)
{
    server.Set(VersionFilePath(), TRoute{200, "2.2\n"});
    server.Set(InstallerPath(Kind), TRoute{200, QByteArray(20000, 'i'), true});
    {
        // The inner scope destroys the check in the middle of the transfer, with no Abort, so its
        // destructor alone has to clean up.
        TUpdateCheck check(Config(u"2.1"_s, TFetcher::DefaultTimeoutMs));
        check.Check();
        ASSERT_TRUE(CheckEnds(check));
        check.Download();
        ASSERT_TRUE(WaitFor([this] { return server.Requested().contains(InstallerPath(Kind)); }));
        EXPECT_EQ(LeftInTemp().size(), 1);
    }
    EXPECT_EQ(LeftInTemp(), QStringList());
}

TEST_F(UpdateCheckTest, FetcherNeverWritesOverAnExistingFile)
{
    server.Set(InstallerPath(Kind), TRoute{200, "new"});
    const QString path = temp.filePath(u"existing"_s);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    TFetcher fetcher;
    // Empty until the signal arrives, which is what the wait looks at.
    std::optional<TFetcher::TResult> result;
    QObject::connect(&fetcher, &TFetcher::Finished,
                     [&result](const TFetcher::TResult& r) { result = r; });
    fetcher.GetToFile(UpdateFileUrl(server.Address(), InstallerPath(Kind)), 100, path);
    ASSERT_TRUE(WaitFor([&result] { return result.has_value(); }));
    // The existing file makes the fetch fail as a file error, even though the server answers 200,
    // and the old content stays whole.
    EXPECT_EQ(result->outcome, TFetcher::TOutcome::FileError);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old");
}

} // namespace
