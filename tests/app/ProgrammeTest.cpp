// The program as korv builds it, on the settings store of a user who ran an older build.
#include "TestMain.h"
#include "app/FProgramme.h"
#include "document/UDocument.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSound.h"
#include "fakes/ProgrammeSeams.h"
#include "fakes/ScriptedFileDialogs.h"
#include "fakes/TestGlobals.h"
#include "fakes/WaitFor.h"
#include "model/UCourse.h"
#include "shell/UUpdateCheck.h"
#include "support/RegFile_.h"
#include "windows/Main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStatusBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString UpdateKey = u"Software\\Korv\\Options\\Update"_s;

class ProgrammeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        QFile::remove(DefaultRegFileName());
    }

    // The store an older build left: it named a server and a key of its own.
    static void WriteOldStore()
    {
        const QJsonObject update{{u"Serveur"_s, u"https://elsewhere.example"_s},
                                 {u"CleSignature"_s, Stranger().SigningKey}};
        ASSERT_TRUE(QDir().mkpath(QFileInfo(DefaultRegFileName()).absolutePath()));
        QFile file(DefaultRegFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{UpdateKey, update}}).toJson());
    }
    static TUpdateAnchor Stranger()
    {
        return {u"https://elsewhere.example"_s, u"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="_s};
    }
    static QJsonObject StoredUpdateKey()
    {
        QFile file(DefaultRegFileName());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll())[UpdateKey].toObject();
    }
    TProgrammeSeams Seams() { return {notifier, dialogs, exports, tracks, sound, words}; }

    TFakeNotifier notifier;
    TScriptedFileDialogs dialogs;
    TSortieScriptee exports;
    TPasDePiste tracks;
    TFakeSoundOut sound;
    TPasDeMots words;
};

TEST_F(ProgrammeTest, TheUpdateCheckTrustsTheAnchorOfTheBuildNeverTheSettings)
{
    const struct
    {
        const char* name;
        std::optional<TUpdateAnchor> injected;
        TUpdateAnchor expected;
    } cases[] = {
        {"built in", std::nullopt, BuiltInUpdateAnchor()},
        {"a test's own",
         TUpdateAnchor{u"https://127.0.0.1:8443"_s,
                       u"qSfeSRAEhawm/k/FZKDmUf/uKEJBsyyC6wU65ZEcl34="_s},
         {u"https://127.0.0.1:8443"_s, u"qSfeSRAEhawm/k/FZKDmUf/uKEJBsyyC6wU65ZEcl34="_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteOldStore();
        ResetGlobals();
        auto programme = c.injected ? std::make_unique<TProgramme>(Seams(), *c.injected)
                                    : std::make_unique<TProgramme>(Seams());
        const TUpdateConfig config = programme->UpdateConfig();
        EXPECT_EQ(config.server, c.expected.Server);
        EXPECT_EQ(config.signingKey, c.expected.SigningKey);
        EXPECT_NE(config.server, Stranger().Server);
        EXPECT_NE(config.signingKey, Stranger().SigningKey);
        programme.reset();
        // Ending the program saves the settings, without the two values.
        EXPECT_FALSE(StoredUpdateKey().contains(u"Serveur"_s));
        EXPECT_FALSE(StoredUpdateKey().contains(u"CleSignature"_s));
        EXPECT_TRUE(StoredUpdateKey().contains(u"SiteWeb"_s));
    }
}

// A race file double-clicked while Korv runs reaches it from the second copy: while a heat runs
// it is not opened, which the status bar says without a box; after the heat it opens.
TEST_F(ProgrammeTest, FaultFileOfASecondCopyWaitsForTheHeatToEnd)
{
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(u"hiver.run"_s);
    {
        TCourse course;
        course.NouvelleCategorie()->Libelle = u"Touring"_s;
        course.SaveToFile(fichier);
    }
    TProgramme programme(Seams());
    programme.Demarre(QString());
    ASSERT_TRUE(WaitFor([&] { return programme.Window().isActiveWindow(); }));

    programme.Document().SetHeatRunning(true);
    programme.Demande(fichier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(programme.Document().Course().NomFichier().isEmpty());
    EXPECT_TRUE(programme.Window().statusBar()->currentMessage().contains(u"hiver.run"_s));
    EXPECT_TRUE(notifier.Affiches().empty()) << notifier.Textes().join(u'|').toStdString();

    programme.Document().SetHeatRunning(false);
    programme.Demande(fichier);
    ASSERT_TRUE(WaitFor([&] { return programme.Document().Course().NomFichier() == fichier; }));
    EXPECT_EQ(programme.Document().Course().Categories.Count(), 1);
}

} // namespace

int main(int argc, char* argv[])
{
    return RunAllTestsInFreshHome<QApplication>(argc, argv, u"programme"_s);
}
