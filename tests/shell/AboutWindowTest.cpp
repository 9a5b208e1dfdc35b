/*
 * Runs the About window's update from end to end against a local server: the version check, the
 * download, the signature check, the question to the user and the handover of the installer. The
 * fixture puts fakes in place of the messages, the file dialogs, the registry and the publisher's
 * key. Routes are set before Open, because the tests then just wait for the check to end, and
 * answers are queued before the click that leads to the questions. Proof comes from three places:
 * the messages shown, the files left in the temporary folder and a marker file the installer
 * creates when it runs.
 */
#include "document/UDocument.h"
#include "fakes/FakeNotifier.h"
#include "fakes/LocalHttpServer.h"
#include "fakes/RecordingRegBackend.h"
#include "fakes/ScriptedFileDialogs.h"
#include "fakes/TempFolder.h"
#include "fakes/TestGlobals.h"
#include "fakes/TestSigningKey.h"
#include "fakes/WaitFor.h"
#include "model/UCourse.h"
#include "shell/FAbout.h"
#include "shell/FIconeProgramme.h"
#include "shell/UUpdate.h"
#include "support/Reg_.h"
#include "support/USettings.h"
#include "windows/Main.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using TRoute = TLocalHttpServer::TRoute;

// The installer of these tests is a script, started as it is.
constexpr TInstallerKind Kind = TInstallerKind::Program;

// The About window over a main window with its race, against a local update server.
class AboutWindowTest : public testing::Test
{
protected:
    // The globals are reset before anything reads them. The main window comes last because it is
    // built on the document, the registry key and the fakes.
    AboutWindowTest()
    {
        ResetGlobals();
        QDir().mkpath(temp.filePath(u"tmp"_s));
        // The update gets a temporary folder of its own, so LeftInTemp sees just what the update
        // leaves there.
        tmp = std::make_unique<TTempFolder>(temp.filePath(u"tmp"_s));
        marker = temp.filePath(u"installer-ran"_s);
        reg = std::make_unique<TRegKey>(u"Software\\Korv\\"_s,
                                        std::make_unique<TRecordingRegBackend>());
        document = std::make_unique<TDocument>(notifier);
        main = std::make_unique<TFMain>(*document, *reg, notifier, dialogs);
        main->show();
    }
    ~AboutWindowTest() override
    {
        // The About window goes before the main window, which it was given and which its callback
        // closes.
        about.reset();
        main.reset();
        tmp.reset();
        ResetGlobals();
    }

    // The About window as the program opens it: starting the installer closes the main window.
    TFrmAbout& Open()
    {
        about = std::make_unique<TFrmAbout>(
            main.get(), notifier,
            TUpdateConfig{server.Address(), publisher.PublicKey(), QString(), 5000, Kind},
            [this](std::unique_ptr<TVerifiedInstaller> installer) {
                // A refused close returns false without moving the installer, which is then
                // destroyed with the parameter. An accepted one keeps it in pending unstarted, so
                // a test can check that nothing ran before Start.
                if (!main->close())
                    return false;
                pending = std::move(installer);
                return true;
            },
            [this](const QUrl& url) { opened << url; });
        about->show();
        return *about;
    }
    bool CheckEnds() const
    {
        return WaitFor([this] { return !about->Check().Transferring(); });
    }
    // Adds one to the first number of the running version: 1.4 would give 2.0, newer whatever the
    // other numbers are.
    QString Newer() const
    {
        const QStringList parts = TFrmAbout::RunningVersion().split(u'.');
        return QString::number(parts[0].toInt() + 1) + u".0"_s;
    }
    // The signature is served as given, so a test can publish one made for other bytes. The line
    // end after the version must not disturb its reading.
    void Publish(const QString& version, const QByteArray& installer, const QByteArray& signature)
    {
        server.Set(VersionFilePath(), TRoute{200, version.toLatin1() + "\r\n"});
        server.Set(InstallerPath(Kind), TRoute{200, installer});
        server.Set(SignaturePath(Kind), TRoute{200, signature});
    }
    // A shell script whose one effect is to create the marker file; the quotes allow spaces in its
    // path.
    QByteArray Installer() const { return "#!/bin/sh\ntouch '" + marker.toLocal8Bit() + "'\n"; }
    // The signed message is built from both the version and the installer's bytes. The version
    // must be text that Parse accepts, as its result is used at once.
    QByteArray Signed(const QString& version, const QByteArray& installer) const
    {
        return publisher.Sign(SignedMessage(*TVersion::Parse(version), installer));
    }
    QStringList LeftInTemp() const
    {
        return QDir(temp.filePath(u"tmp"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    // Declared first and so destroyed last, after the members that may still hold files in it.
    QTemporaryDir temp;
    std::unique_ptr<TTempFolder> tmp;
    QString marker;
    TLocalHttpServer server;
    TTestSigningKey publisher;
    TFakeNotifier notifier;
    TScriptedFileDialogs dialogs;
    std::unique_ptr<TRegKey> reg;
    std::unique_ptr<TDocument> document;
    std::unique_ptr<TFMain> main;
    std::unique_ptr<TFrmAbout> about;
    // Filled by the callback of Open once the main window has closed; null means that no installer
    // was handed over.
    std::unique_ptr<TVerifiedInstaller> pending;
    // Links the window asked to open, recorded here instead of reaching the desktop.
    QList<QUrl> opened;
};

// An equal or older version is shown but not offered. A reply that is no version, by its status or
// its content, leaves the label empty and shows an error.
TEST_F(AboutWindowTest, ShowsBothVersionsAndOffersOnlyANewerOne)
{
    struct Case
    {
        const char* name;
        TRoute route;
        QString latest;
        bool offered;
        bool error;
    };
    const QString running = TFrmAbout::RunningVersion();
    const Case cases[] = {
        {"equal", {200, running.toLatin1()}, running, false, false},
        {"newer", {200, Newer().toLatin1() + "\n"}, Newer(), true, false},
        {"older", {200, "0.0.1\n"}, u"0.0.1"_s, false, false},
        {"404 page", {404, "<html><b>gone</b></html>"}, {}, false, true},
        {"HTML with a script", {200, "<b>9.9</b><script>x</script>"}, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Set(VersionFilePath(), c.route);
        Open();
        EXPECT_FALSE(running.isEmpty());
        EXPECT_EQ(about->LblVersion().text(), running);
        ASSERT_TRUE(CheckEnds());
        EXPECT_EQ(about->LabelVersionDer().text(), c.latest);
        // With plain text, markup in a server's reply would be shown as characters, not rendered.
        EXPECT_EQ(about->LabelVersionDer().textFormat(), Qt::PlainText);
        EXPECT_EQ(about->BtnUpdate().isEnabled(), c.offered);
        EXPECT_EQ(about->LblErreur().text().isEmpty(), !c.error);
        EXPECT_EQ(about->LabelProgress().text(), QString());
        QTest::mouseClick(&about->BtOk(), Qt::LeftButton);
        EXPECT_FALSE(about->isVisible());
    }
}

// The licence is said in the About window, and the program's icon holds every size a desktop
// asks for, from the pictures compiled in when the theme has none.
TEST_F(AboutWindowTest, SaysTheLicenceAndTheIconHasEverySize)
{
    Open();
    EXPECT_TRUE(about->LblLicence().isVisible());
    EXPECT_TRUE(about->LblLicence().text().contains(u"GPL-3.0-or-later"_s))
        << about->LblLicence().text().toStdString();
    QTest::mouseClick(&about->BtOk(), Qt::LeftButton);

    const QIcon icone = IconeProgramme();
    ASSERT_FALSE(icone.isNull());
    for (const int taille : {16, 32, 48, 256}) {
        const QPixmap image = icone.pixmap(taille, taille);
        // QIcon may return a smaller pixmap than asked when it lacks the size, so the size itself
        // is checked.
        EXPECT_EQ(image.size(), QSize(taille, taille)) << taille;
        // The badge is green above the car.
        const QColor vert = image.toImage().pixelColor(taille * 3 / 10, taille / 6);
        // The point scales with the picture: (4, 2) at 16 pixels, (76, 42) at 256. Comparing with
        // red instead of an exact colour tolerates the blending of small sizes.
        EXPECT_GT(vert.green(), 2 * vert.red()) << taille;
    }
}

TEST_F(AboutWindowTest, LinksOpenTheWebSiteAndAMailToTheContact)
{
    Settings().WebSite = u"https://korv.example.net/club & co"_s;
    Settings().ContactEmail = u"élodie@korv.example.net"_s;
    server.Set(VersionFilePath(), TRoute{200, "0.0.1"});
    Open();
    EXPECT_EQ(about->LblWeb().text(), Settings().WebSite);
    QTest::mouseClick(&about->LblWeb(), Qt::LeftButton);
    QTest::mouseClick(&about->LblMail(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2);
    // The space becomes %20 while the & stays; in the mail address below, é becomes its two UTF-8
    // bytes, %C3%A9.
    EXPECT_EQ(opened[0].toEncoded(), "https://korv.example.net/club%20&%20co");
    EXPECT_EQ(opened[1].toEncoded(), "mailto:%C3%A9lodie@korv.example.net");

    // Changed while the window is open, so the click must read the setting again: a kept copy of
    // the old address would make a third entry. A file address is not opened.
    Settings().WebSite = u"file:///etc/passwd"_s;
    QTest::mouseClick(&about->LblWeb(), Qt::LeftButton);
    EXPECT_EQ(opened.size(), 2);
}

// Closing the main window raises the save question because the race is modified. Cancelling it
// refuses the close, the callback returns false, and both windows stay open.
TEST_F(AboutWindowTest, ModifiedRaceAsksToSaveFirstAndCancelStartsNothing)
{
    const QByteArray installer = Installer();
    Publish(Newer(), installer, Signed(Newer(), installer));
    document->NouvelleCategorie();
    ASSERT_TRUE(document->Modifie());

    Open();
    ASSERT_TRUE(CheckEnds());
    ASSERT_TRUE(about->BtnUpdate().isEnabled());
    // Answers are used in the order they are queued, first for the installer, then for the save
    // question.
    notifier.Repondre(TReponse::Oui);     // start the installer now
    notifier.Repondre(TReponse::Annuler); // the save question
    QTest::mouseClick(&about->BtnUpdate(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return notifier.Affiches().size() == 2; }));
    EXPECT_EQ(notifier.Affiches()[0].genre, TFakeNotifier::TAffiche::Genre::Question);
    EXPECT_TRUE(notifier.Affiches()[0].texte.contains(Newer()));
    EXPECT_EQ(notifier.Affiches()[1].texte, u"Voulez-vous enregistrer ?"_s);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(pending, nullptr);
    // The folder is read after the window is gone, when nothing of the download may remain.
    about.reset();
    EXPECT_EQ(LeftInTemp(), QStringList());
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(AboutWindowTest, AcceptedCloseHandsTheVerifiedInstallerOverToBeStarted)
{
    const QByteArray installer = Installer();
    Publish(Newer(), installer, Signed(Newer(), installer));
    document->NouvelleCategorie();

    Open();
    ASSERT_TRUE(CheckEnds());
    notifier.Repondre(TReponse::Oui); // start the installer now
    // Answering no lets the main window close without saving, so the callback goes on to fill
    // pending.
    notifier.Repondre(TReponse::Non); // do not save the race
    QTest::mouseClick(&about->BtnUpdate(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return pending != nullptr; }));
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(about->isVisible());
    // Handing over runs nothing: the script starts at the explicit Start below. It runs as a
    // separate process, hence the wait for its marker.
    EXPECT_FALSE(QFile::exists(marker));
    ASSERT_TRUE(pending->Start());
    EXPECT_TRUE(WaitFor([this] { return QFile::exists(marker); }));
}

TEST_F(AboutWindowTest, RefusedInstallerIsDeletedAndTheUserTold)
{
    const QByteArray installer = Installer();
    QByteArray altered = installer;
    // Flips one bit, turning the b of "#!/bin/sh" into c, while the signature still belongs to the
    // unaltered script.
    altered[3] = char(altered[3] ^ 0x01);
    Publish(Newer(), altered, Signed(Newer(), installer));
    Open();
    ASSERT_TRUE(CheckEnds());
    QTest::mouseClick(&about->BtnUpdate(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return !notifier.Affiches().empty(); }));
    // The first message is the error, not the question: an installer that fails the check is never
    // proposed, so no answer is queued.
    EXPECT_EQ(notifier.Affiches()[0].genre, TFakeNotifier::TAffiche::Genre::Erreur);
    EXPECT_TRUE(notifier.Affiches()[0].texte.contains(u"vérifié"_s));
    EXPECT_FALSE(about->BtnUpdate().isEnabled());
    EXPECT_EQ(LeftInTemp(), QStringList());
    EXPECT_EQ(pending, nullptr);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(AboutWindowTest, OkDuringATransferAbortsItAndLeavesNoFile)
{
    server.Set(VersionFilePath(), TRoute{200, Newer().toLatin1()});
    server.Set(InstallerPath(Kind), TRoute{200, QByteArray(50000, 'i'), true});
    Open();
    ASSERT_TRUE(CheckEnds());
    QTest::mouseClick(&about->BtnUpdate(), Qt::LeftButton);
    // Waits until the server has seen the request, so that OK falls in the middle of the transfer,
    // with its one file already in the folder.
    ASSERT_TRUE(WaitFor([this] { return server.Requested().contains(InstallerPath(Kind)); }));
    EXPECT_FALSE(about->BtnUpdate().isEnabled());
    EXPECT_EQ(LeftInTemp().size(), 1);
    QTest::mouseClick(&about->BtOk(), Qt::LeftButton);
    EXPECT_FALSE(about->isVisible());
    // Checked without waiting: the abort and the removal of the file are complete when the click
    // returns. The user chose to leave, so no error is shown.
    EXPECT_FALSE(about->Check().Transferring());
    EXPECT_EQ(LeftInTemp(), QStringList());
    EXPECT_TRUE(notifier.Affiches().empty());
}

} // namespace
