/*
 * Checks how the program's settings are loaded from a key, checked, defaulted and saved again.
 * Loading fills the global settings and the language table from the stored values, and calls a
 * shortcut maker when the store shows no earlier run. Most tests use a recording backend in
 * memory; those about restarts and old stores go through a real JSON file. As the settings and the
 * language are global, the fixture resets them around each test.
 */
#include "support/RegFile_.h"
#include "support/Time_.h"
#include "support/ULang.h"
#include "support/USettings.h"

#include "fakes/LogLines.h"
#include "fakes/RecordingRegBackend.h"
#include "fakes/TestGlobals.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using TValue = TRecordingRegBackend::TValue;

// One expected write, compared field by field with what the backend recorded; key is the full path
// without a trailing backslash.
struct TExpectedSetting
{
    QString key;
    QString name;
    TValue value;
};

// Every stored setting in storage order, with its default as written by SaveSettings.
std::vector<TExpectedSetting> DefaultStoredSettings(const QString& langage)
{
    // Ends with a backslash because subkeys are appended to it, which is why the FirstRun row
    // spells out the root key without one.
    const QString base = u"Software\\Korv\\"_s;
    const QString qualif = base + u"Options\\QualifParam"_s;
    const QString final = base + u"Options\\FinalParam"_s;
    const QString options = base + u"Options"_s;
    const QString sons = base + u"Options\\Sons"_s;
    const QString wiimote = base + u"Options\\Wiimote"_s;
    const QString update = base + u"Options\\Update"_s;
    const QString audit = base + u"Options\\Audit"_s;
    const QString live = base + u"Options\\Live"_s;
    // The rows are matched by position, so a setting added to SaveSettings needs its row at the
    // same place. Booleans appear as 0 and 1, like other numbers. The language is a parameter
    // because its default depends on the user's native language.
    return {
        {u"Software\\Korv"_s, u"FirstRun"_s, 0u},
        {qualif, u"TypeDepart"_s, 1u},
        {qualif, u"TypeCourse"_s, 1u},
        {qualif, u"DureeCourse"_s, 5u},
        {qualif, u"NbTour"_s, 2u},
        {qualif, u"MethodCalcul"_s, 0u},
        {final, u"TypeDepart"_s, 1u},
        {final, u"TypeCourse"_s, 1u},
        {final, u"DureeCourse"_s, 5u},
        {final, u"NbTour"_s, 15u},
        {final, u"MethodCalcul"_s, 0u},
        {options, u"CptARebourds"_s, 0u},
        {options, u"TempsDoubleAffichage"_s, 5u},
        {options, u"AffNoirEtBlanc"_s, 0u},
        {options, u"TempsMiniParTour"_s, 7u},
        {options, u"NbPiloteMaxParSerie"_s, 8u},
        {options, u"LapZ"_s, 0u},
        {options, u"LapZTiming"_s, 1u},
        {options, u"LapZPort"_s, 1u},
        {options, u"LapZDevice"_s, QString()},
        {options, u"GiroZ"_s, 0u},
        {options, u"GiroZPort"_s, 1u},
        {options, u"Wiimote"_s, 0u},
        {options, u"Langage"_s, langage},
        {options, u"PrintInColor"_s, 0u},
        {options, u"AutoSave"_s, 0u},
        {options, u"WebcamIndex"_s, 0u},
        {options, u"TourEnCoursDrapeau"_s, 0u},
        {options, u"EnchainerManches"_s, 0u},
        {options, u"PauseEnchainement"_s, 90u},
        {sons, u"Start"_s, 1u},
        {sons, u"End"_s, 1u},
        {sons, u"BestLap"_s, 0u},
        {sons, u"CarNumber"_s, 1u},
        {wiimote, u"Borne1"_s, 1u},
        {wiimote, u"Borne2"_s, 2u},
        {wiimote, u"Borne3"_s, 3u},
        {wiimote, u"LimitY"_s, 0u},
        {update, u"SiteWeb"_s, u"https://korv.example.net/"_s},
        {update, u"EMail"_s, u"contact@korv.example.net"_s},
        {audit, u"ToleranceMultiple"_s, 15u},
        {audit, u"Double"_s, 50u},
        {audit, u"EcartSources"_s, 1000u},
        {live, u"Actif"_s, 0u},
        {live, u"Port"_s, 8080u},
        {live, u"Adresse"_s, QString()},
        {live, u"QrCode"_s, 0u},
    };
}

class SettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an earlier test left in the globals, including tests outside this fixture.
        ResetGlobals();
        ASSERT_TRUE(folder.isValid());
        // The folder does not exist yet, so no language file is found unless a test creates one.
        Lang().SetDossier(folder.path() + u"/Language/"_s);
    }
    void TearDown() override { ResetGlobals(); }

    // Loads the settings from a store in memory; returns how often the shortcuts were made.
    int
    Load(std::unique_ptr<TRecordingRegBackend> backend = std::make_unique<TRecordingRegBackend>(),
         const QString& nativeLanguage = u"français"_s)
    {
        // The key takes over the backend and both are gone on return; a test that needs to look at
        // the writes has to build its own key.
        const TRegKey reg(u"Software\\Korv\\"_s, std::move(backend));
        int shortcuts = 0;
        LoadSettings(reg, nativeLanguage, [&shortcuts] { ++shortcuts; });
        return shortcuts;
    }

    QTemporaryDir folder;
};

TEST_F(SettingsTest, AnEmptyStoreGivesEveryDefaultAndSavingWritesThemAllInOrder)
{
    // An empty store has no FirstRun, which counts as a first run: the shortcuts are made once and
    // the flag is then cleared, as checked just below.
    EXPECT_EQ(Load(), 1);
    const TSettings& settings = Settings();
    EXPECT_FALSE(settings.FirstRun);
    EXPECT_EQ(settings.Langage, u"Francais"_s);
    EXPECT_EQ(settings.MinLapTime, EncodeTime(0, 0, 7, 0));

    auto backend = std::make_unique<TRecordingRegBackend>();
    // The pointer is taken before ownership moves to the key, which must outlive its use.
    const TRecordingRegBackend* recorder = backend.get();
    TRegKey reg(u"Software\\Korv\\"_s, std::move(backend));
    SaveSettings(reg);
    const std::vector<TExpectedSetting> expected = DefaultStoredSettings(u"Francais"_s);
    // Fatal on purpose: the loop indexes both lists together, and a different size would send it
    // past the end of one of them.
    ASSERT_EQ(recorder->Writes().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TRecordingRegBackend::TWrite& write = recorder->Writes()[i];
        SCOPED_TRACE((expected[i].key + u' ' + expected[i].name).toStdString());
        EXPECT_EQ(write.keyPath, expected[i].key);
        EXPECT_EQ(write.name, expected[i].name);
        EXPECT_EQ(write.value, expected[i].value);
    }
}

TEST_F(SettingsTest, StoredValuesReplaceTheDefaultsUnlessTheirTypeIsWrong)
{
    auto backend = std::make_unique<TRecordingRegBackend>();
    backend->Set(u"Software\\Korv"_s, u"FirstRun"_s, 0u);
    // Text where a number belongs, and below a number where the language name belongs: both are
    // ignored. The lap time stays 7 and the language follows the native name given to Load.
    backend->Set(u"Software\\Korv\\Options"_s, u"TempsMiniParTour"_s, u"12"_s);
    backend->Set(u"Software\\Korv\\Options"_s, u"NbPiloteMaxParSerie"_s, 6u);
    // A flag is true for any nonzero number, not just for 1.
    backend->Set(u"Software\\Korv\\Options"_s, u"LapZ"_s, 2u);
    backend->Set(u"Software\\Korv\\Options"_s, u"Langage"_s, 3u);
    backend->Set(u"Software\\Korv\\Options"_s, u"LapZDevice"_s, u"/dev/ttyUSB0"_s);
    backend->Set(u"Software\\Korv\\Options\\Sons"_s, u"Start"_s, 0u);
    backend->Set(u"Software\\Korv\\Options\\Wiimote"_s, u"Borne2"_s, 7u);
    // The 32-bit pattern of -10, as the store holds unsigned numbers.
    backend->Set(u"Software\\Korv\\Options\\Wiimote"_s, u"LimitY"_s, 0xFFFFFFF6u);
    backend->Set(u"Software\\Korv\\Options\\Audit"_s, u"Double"_s, 40u);
    // FirstRun is stored as 0, so no shortcuts are made.
    EXPECT_EQ(Load(std::move(backend), u"English"_s), 0);

    const TSettings& settings = Settings();
    EXPECT_FALSE(settings.FirstRun);
    EXPECT_EQ(settings.TempsMiniParTour, 7);
    EXPECT_EQ(settings.MinLapTime, EncodeTime(0, 0, 7, 0));
    EXPECT_EQ(settings.NbPiloteMaxParSerie, 6);
    EXPECT_TRUE(settings.LapZ);
    EXPECT_EQ(settings.Langage, u"English"_s);
    EXPECT_EQ(settings.LapZDevice, u"/dev/ttyUSB0"_s);
    EXPECT_FALSE(settings.Sons.Start);
    // The stored Borne1 to Borne3 fill indexes 1 to 3, here with 7 replacing the default 2. The
    // first and last elements are not among the stored settings and keep their own defaults, 0 and
    // 15.
    EXPECT_EQ(settings.Bornes, (std::array<int, 5>{0, 1, 7, 3, 15}));
    EXPECT_EQ(settings.LimitY, -10);
    EXPECT_EQ(settings.Audit.Double, 40);
    EXPECT_EQ(settings.Audit.ToleranceMultiple, 15) << "a setting an older store lacks";
}

// A store edited by hand or damaged holds values no options window accepts: each is read as
// its default, with a line in the log naming it; the values in range are read as they are.
TEST_F(SettingsTest, FaultValuesOutOfRangeAreReadAsTheirDefault)
{
    const QString qualif = u"Software\\Korv\\Options\\QualifParam"_s;
    const QString options = u"Software\\Korv\\Options"_s;
    auto backend = std::make_unique<TRecordingRegBackend>();
    // Seven of these nine values are out of range; TypeCourse 2 and TempsDoubleAffichage 3 are
    // accepted, which shows that one bad value does not discard its neighbours. CptARebourds at
    // 181 and NbPiloteMaxParSerie at 0 try the upper and the lower side.
    backend->Set(qualif, u"TypeDepart"_s, 9u);
    backend->Set(qualif, u"DureeCourse"_s, 0xFFFFFFFFu);
    backend->Set(qualif, u"TypeCourse"_s, 2u);
    backend->Set(u"Software\\Korv\\Options\\FinalParam"_s, u"MethodCalcul"_s, 5u);
    backend->Set(options, u"CptARebourds"_s, 181u);
    backend->Set(options, u"TempsMiniParTour"_s, 3600u);
    backend->Set(options, u"NbPiloteMaxParSerie"_s, 0u);
    backend->Set(options, u"TempsDoubleAffichage"_s, 3u);
    backend->Set(u"Software\\Korv\\Options\\Audit"_s, u"Double"_s, 95u);
    // Marks the log just before loading, so the count below covers the lines of this load.
    const TLogMark log;
    Load(std::move(backend));

    const TSettings& settings = Settings();
    // A fresh object holds the defaults, so the checks need no copy of the numbers.
    const TSettings defaut;
    EXPECT_EQ(settings.QualifParam.TypeDepart, defaut.QualifParam.TypeDepart);
    EXPECT_EQ(settings.QualifParam.DureeCourse, defaut.QualifParam.DureeCourse);
    EXPECT_EQ(settings.QualifParam.TypeCourse, 2);
    EXPECT_EQ(settings.FinalParam.MethodCalcul, defaut.FinalParam.MethodCalcul);
    EXPECT_EQ(settings.CptARebourds, defaut.CptARebourds);
    EXPECT_EQ(settings.TempsMiniParTour, defaut.TempsMiniParTour);
    // MinLapTime is derived from TempsMiniParTour, so it too must come from the default and not
    // from the refused 3600.
    EXPECT_EQ(settings.MinLapTime, defaut.MinLapTime);
    EXPECT_EQ(settings.NbPiloteMaxParSerie, defaut.NbPiloteMaxParSerie);
    EXPECT_EQ(settings.TempsDoubleAffichage, 3);
    EXPECT_EQ(settings.Audit.Double, defaut.Audit.Double);
    const QStringList lignes = log.Since();
    // One line for each refused value, in the order the settings are read, which puts TypeDepart
    // before DureeCourse.
    ASSERT_EQ(lignes.size(), 7) << lignes.join(u'|').toStdString();
    EXPECT_EQ(lignes[0], u"Setting Options\\QualifParam\\TypeDepart = 9 is out of range; its "
                         u"default 1 is used"_s);
    // The stored 0xFFFFFFFF is judged and reported as the signed number -1.
    EXPECT_TRUE(lignes[1].contains(u"DureeCourse = -1"_s));
}

TEST_F(SettingsTest, SettingsSurviveARestartThroughTheStoreFile)
{
    const QString storeFile = folder.path() + u"/settings.json"_s;
    {
        TRegKey reg(u"Software\\Korv\\"_s, std::make_unique<TRegFileStore>(storeFile));
        // The store is empty, so this is a first run, and the empty callback has to be accepted.
        LoadSettings(reg, u"français"_s, {});
        Settings().QualifParam.MethodCalcul = 1;
        Settings().FinalParam.NbTour = 20;
        Settings().Langage = u"Espanol"_s;
        Settings().LapZTiming = false;
        // Goes through the setter, which updates MinLapTime along with the seconds; assigning the
        // field would leave the two out of step.
        Settings().SetTempsMiniParTour(75);
        SaveSettings(reg);
    }
    // Wipes the values from memory, so what is read next can come from the file alone.
    ResetGlobals();
    int shortcuts = 0;
    const TRegKey reg(u"Software\\Korv\\"_s, std::make_unique<TRegFileStore>(storeFile));
    LoadSettings(reg, u"français"_s, [&shortcuts] { ++shortcuts; });
    // The save wrote FirstRun as 0, so the second start makes no shortcuts.
    EXPECT_EQ(shortcuts, 0);
    EXPECT_EQ(Settings().QualifParam.MethodCalcul, 1);
    EXPECT_EQ(Settings().FinalParam.NbTour, 20);
    EXPECT_EQ(Settings().Langage, u"Espanol"_s);
    EXPECT_FALSE(Settings().LapZTiming);
    EXPECT_EQ(Settings().TempsMiniParTour, 75);
    // 75 seconds are 1 minute 15.
    EXPECT_EQ(Settings().MinLapTime, EncodeTime(0, 1, 15, 0));
}

// Older builds kept the update server and signing key among the settings: such a store is read
// as any other, and the next save removes those two values and nothing else.
TEST_F(SettingsTest, AnOldStoreLosesTheUpdateServerAndSigningKeyAtTheNextSave)
{
    const QString storeFile = folder.path() + u"/settings.json"_s;
    const QString updateKey = u"Software\\Korv\\Options\\Update"_s;
    {
        // The file is written as plain JSON, without the store, because saving today would not
        // produce the first two values. The inner scope closes it before the store opens it.
        QJsonObject update{{u"Serveur"_s, u"https://elsewhere.example"_s},
                           {u"CleSignature"_s, u"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="_s},
                           {u"SiteWeb"_s, u"https://club.example/"_s}};
        QFile file(storeFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{updateKey, update}}).toJson());
    }
    TRegKey reg(u"Software\\Korv\\"_s, std::make_unique<TRegFileStore>(storeFile));
    LoadSettings(reg, u"français"_s, {});
    // The site's own address replaces the default, showing that the two extra values do not
    // disturb the rest of the key.
    EXPECT_EQ(Settings().WebSite, u"https://club.example/"_s);
    SaveSettings(reg);

    QFile file(storeFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject update = QJsonDocument::fromJson(file.readAll())[updateKey].toObject();
    EXPECT_FALSE(update.contains(u"Serveur"_s));
    EXPECT_FALSE(update.contains(u"CleSignature"_s));
    EXPECT_EQ(update.value(u"SiteWeb"_s).toString(), u"https://club.example/"_s);
    // The old file had no EMail: the save adds it with its default, while SiteWeb keeps the stored
    // address.
    EXPECT_EQ(update.value(u"EMail"_s).toString(), u"contact@korv.example.net"_s);
}

TEST_F(SettingsTest, TheDefaultLanguageFollowsTheUsersNativeLanguageName)
{
    // The match is exact, on the whole name and its letter case: "français" gives Francais, while
    // a capital, a missing cedilla or an added country gives English, as does an empty name.
    const struct
    {
        QString native;
        QString langage;
    } cases[] = {
        {u"français"_s, u"Francais"_s}, {u"Français"_s, u"English"_s},
        {u"francais"_s, u"English"_s},  {u"français (Canada)"_s, u"English"_s},
        {u"Deutsch"_s, u"English"_s},   {QString(), u"English"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DefaultLangage(c.native), c.langage) << c.native.toStdString();
        // The globals are not reset between rows, so each load must work out the default anew and
        // not keep the language of the row before.
        Load(std::make_unique<TRecordingRegBackend>(), c.native);
        EXPECT_EQ(Settings().Langage, c.langage) << c.native.toStdString();
    }
}

TEST_F(SettingsTest, TheLanguageTableOfTheStoredLanguageIsLoaded)
{
    // The folder and file are in lower case, while the fixture names "Language" and the setting
    // says "Espanol": the lookup has to ignore letter case, also where the file system does not.
    QDir(folder.path()).mkpath(u"language"_s);
    QFile file(folder.path() + u"/language/espanol.txt"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("11;vale\n");
    // Closing flushes the line to disk before the table is loaded.
    file.close();

    auto backend = std::make_unique<TRecordingRegBackend>();
    backend->Set(u"Software\\Korv\\Options"_s, u"Langage"_s, u"Espanol"_s);
    Load(std::move(backend));
    // The text passed in differs from the one in the file, so "vale" proves that loading the
    // settings also loaded the table.
    EXPECT_EQ(Lang().Texte(11, u"ok"_s), u"vale"_s);
}

TEST(MinLapTime, IsTheMinimumLapTimeInSecondsEvenBeyondAnHour)
{
    // The values go past a minute and past an hour, where seconds must carry over: 7265 is 2
    // hours, 1 minute and 5 seconds. The setter takes 3600 and more, although loading refuses 3600
    // from a store.
    const struct
    {
        int seconds;
        std::int64_t milliseconds;
    } cases[] = {
        {0, 0}, {7, 7000}, {75, 75000}, {3599, 3599000}, {3600, 3600000}, {7265, 7265000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const TDateTime value = MinLapTimeFor(c.seconds);
        // The time is a fraction of a day, so 75 seconds are 75000 / MSecsPerDay.
        EXPECT_DOUBLE_EQ(value, static_cast<double>(c.milliseconds) / MSecsPerDay);
        TSettings settings;
        settings.SetTempsMiniParTour(c.seconds);
        // The setter must give the very same value as the function, hence the exact comparison.
        EXPECT_EQ(settings.MinLapTime, value);
    }
    // Ties the result to the time encoding used elsewhere, again with exact equality.
    EXPECT_EQ(MinLapTimeFor(75), EncodeTime(0, 1, 15, 0));
    EXPECT_EQ(MinLapTimeFor(3600), EncodeTime(1, 0, 0, 0));
}

} // namespace
