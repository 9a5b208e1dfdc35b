/*
 * Checks how an options page turns stored settings into control texts and back, without creating a
 * window. ControlesDepuis fills a plain TOptionsControles from the settings and the known ports, a
 * test edits its fields, and LitControles returns new settings or an error naming a field. The
 * settings passed to LitControles supply what the controls do not decide, and they come back
 * unchanged on an error. The remaining tests cover the texts offered in the lists, the language
 * files found on disk and the saving of the frequency list, using temporary folders for the files
 * they write.
 */
#include "model/UFrequences.h"
#include "support/UChemin.h"
#include "windows/UOptions.h"

#include "fakes/FakeNotifier.h"
#include "fakes/TestGlobals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Ports 1 and 2 are the only listed ones, so tests use numbers such as 3, 4, 5 or 7 for a port
// that is configured but absent.
const QList<TSerialPortEntry> DeuxPorts{{1, u"/dev/ttyUSB0"_s}, {2, u"/dev/ttyS0"_s}};

// GoogleTest builds a new fixture object for each test, so resetting the globals in both
// constructor and destructor keeps one test's state from reaching the next, even when an assertion
// ends a test early.
class OptionsTest : public testing::Test
{
protected:
    OptionsTest() { ResetGlobals(); }
    ~OptionsTest() override { ResetGlobals(); }

    // The controls showing the defaults, changed by modifie, read back.
    static TLectureOptions Lit(const std::function<void(TOptionsControles&)>& modifie)
    {
        // Default settings are both the source of the controls and the base for reading back, so a
        // difference in the result comes from modifie alone.
        TOptionsControles controles = ControlesDepuis(TSettings(), DeuxPorts);
        modifie(controles);
        return LitControles(controles, TSettings());
    }
};

TEST_F(OptionsTest, ControlsShowTheSettingsAndReadBackTheSame)
{
    // The values differ from one another where possible, so a field copied to the wrong control
    // shows up. In the two race parameter lists the fourth value is NbTour and the fifth is
    // MethodCalcul.
    TSettings settings;
    settings.QualifParam = {3, 2, 12, 9, 1};
    settings.FinalParam = {2, 1, 7, 20, 0};
    settings.CptARebourds = 30;
    settings.TempsDoubleAffichage = 15;
    // The setter also keeps MinLapTime in step, as a fraction of a day: 75 seconds becomes 75 /
    // 86400.
    settings.SetTempsMiniParTour(75);
    settings.NbPiloteMaxParSerie = 6;
    settings.LapZ = true;
    settings.LapZPort = 2;
    settings.GiroZ = true;
    // Port 0 stands for automatic choice and is shown as "Auto", unlike the LapZ port, where 0 is
    // refused as text.
    settings.GiroZPort = 0;
    settings.Langage = u"espanol"_s;
    settings.Sons = {false, true, true, false};
    settings.WebcamIndex = 1;

    const TOptionsControles controles = ControlesDepuis(settings, DeuxPorts);
    EXPECT_EQ(controles.Qualif.TypeDepart, 3);
    EXPECT_EQ(controles.Qualif.TypeCourse, 2);
    EXPECT_EQ(controles.Qualif.MethodCalcul, 1);
    EXPECT_EQ(controles.Finale.NbTour, u"20"_s);
    EXPECT_EQ(controles.TempsMini, u"75"_s);
    EXPECT_EQ(controles.LapZPort, u"2 : /dev/ttyS0"_s);
    EXPECT_EQ(controles.GiroZPort, u"Auto"_s);

    // Reading against default settings rather than the original ones proves that the values
    // travelled through the controls and were not just kept from the base.
    const TLectureOptions lu = LitControles(controles, TSettings());
    ASSERT_FALSE(lu.Erreur);
    EXPECT_EQ(lu.Settings, settings);
    EXPECT_DOUBLE_EQ(lu.Settings.MinLapTime, 75.0 / 86400.0);
}

TEST_F(OptionsTest, RadioGroupsShowTheFirstButtonForAValueOutOfRange)
{
    TSettings settings;
    // TypeDepart 7 and TypeCourse 5 fall back to 1, while MethodCalcul 4 falls back to 0: the
    // first two groups number their buttons from 1, the last from 0.
    settings.QualifParam = {7, 5, 5, 2, 4};
    const TOptionsControles controles = ControlesDepuis(settings, DeuxPorts);
    EXPECT_EQ(controles.Qualif.TypeDepart, 1);
    EXPECT_EQ(controles.Qualif.TypeCourse, 1);
    EXPECT_EQ(controles.Qualif.MethodCalcul, 0);
}

// One edit of the default controls with its outcome. When erreur is set the edit must be refused
// and attendu stays null; otherwise attendu checks the settings read back, so an accepted case
// must supply it.
struct TCasChamp
{
    const char* nom;
    std::function<void(TOptionsControles&)> modifie;
    std::optional<TChampOption> erreur;
    std::function<bool(const TSettings&)> attendu;
};

TEST_F(OptionsTest, EveryFieldIsCheckedAndAnErrorNamesTheFieldAndChangesNothing)
{
    // Text fields are refused when out of range, but the rules differ by field. The minimum lap
    // accepts 0 to 3599 seconds and treats empty as 0, whereas pilots per series needs at least 1
    // and refuses a blank. Values from non-text controls are corrected instead: a countdown of 500
    // becomes 180 and webcam index -1 becomes 0.
    const std::vector<TCasChamp> cas = {
        {"blanks around a number", [](auto& c) { c.TempsMini = u"  12 "_s; }, std::nullopt,
         [](const TSettings& s) { return s.TempsMiniParTour == 12; }},
        {"empty minimum lap is 0", [](auto& c) { c.TempsMini = QString(); }, std::nullopt,
         [](const TSettings& s) { return s.TempsMiniParTour == 0 && s.MinLapTime == 0; }},
        {"longest minimum lap", [](auto& c) { c.TempsMini = u"3599"_s; }, std::nullopt,
         [](const TSettings& s) { return s.MinLapTime == 3599.0 / 86400.0; }},
        {"minimum lap of an hour", [](auto& c) { c.TempsMini = u"3600"_s; },
         TChampOption::TempsMini, nullptr},
        {"negative minimum lap", [](auto& c) { c.TempsMini = u"-1"_s; }, TChampOption::TempsMini,
         nullptr},
        {"letters in pilots per series", [](auto& c) { c.NbPiloteMax = u"huit"_s; },
         TChampOption::NbPiloteMax, nullptr},
        {"empty pilots per series", [](auto& c) { c.NbPiloteMax = u" "_s; },
         TChampOption::NbPiloteMax, nullptr},
        {"no pilot per series", [](auto& c) { c.NbPiloteMax = u"0"_s; }, TChampOption::NbPiloteMax,
         nullptr},
        {"one pilot per series", [](auto& c) { c.NbPiloteMax = u"1"_s; }, std::nullopt,
         [](const TSettings& s) { return s.NbPiloteMaxParSerie == 1; }},
        {"decimal duration", [](auto& c) { c.Qualif.DureeCourse = u"2.5"_s; },
         TChampOption::QualifTemps, nullptr},
        {"negative final laps", [](auto& c) { c.Finale.NbTour = u"-3"_s; },
         TChampOption::FinaleTour, nullptr},
        {"empty final duration is 0", [](auto& c) { c.Finale.DureeCourse = QString(); },
         std::nullopt, [](const TSettings& s) { return s.FinalParam.DureeCourse == 0; }},
        {"display time 0", [](auto& c) { c.TempsDoubleAffichage = u"0"_s; },
         TChampOption::TempsDoubleAffichage, nullptr},
        {"display time off the list", [](auto& c) { c.TempsDoubleAffichage = u"7"_s; },
         std::nullopt, [](const TSettings& s) { return s.TempsDoubleAffichage == 7; }},
        {"GiroZ port letters", [](auto& c) { c.GiroZPort = u"x"_s; }, TChampOption::GiroZPort,
         nullptr},
        {"GiroZ port Auto", [](auto& c) { c.GiroZPort = u"auto"_s; }, std::nullopt,
         [](const TSettings& s) { return s.GiroZPort == 0; }},
        {"GiroZ port 3", [](auto& c) { c.GiroZPort = u"3"_s; }, std::nullopt,
         [](const TSettings& s) { return s.GiroZPort == 3; }},
        {"webcam not selected", [](auto& c) { c.WebcamIndex = -1; }, std::nullopt,
         [](const TSettings& s) { return s.WebcamIndex == 0; }},
        {"countdown clamped", [](auto& c) { c.CptARebourds = 500; }, std::nullopt,
         [](const TSettings& s) { return s.CptARebourds == 180; }},
    };
    for (const TCasChamp& un : cas) {
        // Adds the case name to failure messages, since all cases share the same assertions.
        SCOPED_TRACE(un.nom);
        const TLectureOptions lu = Lit([&](TOptionsControles& c) {
            c.AutoSave = true; // taken only when every field is right
            un.modifie(c);
        });
        if (un.erreur) {
            ASSERT_TRUE(lu.Erreur);
            EXPECT_EQ(lu.Erreur->Champ, *un.erreur);
            EXPECT_FALSE(lu.Erreur->Message.isEmpty());
            // Comparing the whole structure shows that no valid field, AutoSave included, slips
            // through beside the faulty one.
            EXPECT_EQ(lu.Settings, TSettings());
        } else {
            // The message is evaluated only if the assertion fails, which is exactly when Erreur
            // holds a value, so the dereference is valid there.
            ASSERT_FALSE(lu.Erreur) << lu.Erreur->Message.toStdString();
            EXPECT_TRUE(lu.Settings.AutoSave);
            EXPECT_TRUE(un.attendu(lu.Settings));
        }
    }
}

TEST_F(OptionsTest, TheFirstFieldAtFaultInPageOrderIsNamed)
{
    // The faults are set in the opposite order to the expected report, and only NbPiloteMax comes
    // back: the page's order decides, and checking stops at one error.
    const TLectureOptions lu = Lit([](TOptionsControles& c) {
        c.Finale.NbTour = u"x"_s;
        c.NbPiloteMax = u"x"_s;
    });
    ASSERT_TRUE(lu.Erreur);
    EXPECT_EQ(lu.Erreur->Champ, TChampOption::NbPiloteMax);
    EXPECT_TRUE(lu.Erreur->Message.startsWith(u"Nombre de pilotes max par série"_s));
}

TEST_F(OptionsTest, PortTextGivesANumberOrADevice)
{
    // port and device are the values expected after reading texte over a base of port 9 and device
    // "/dev/old".
    struct TCas
    {
        QString texte;
        int port;
        QString device;
        bool erreur;
    };
    // A number, alone, before " : " or after "COM", sets the port and clears the device. A path
    // sets the device and leaves port 9 alone. Empty text keeps both, and "0" or a word without a
    // number is an error that also keeps both. The simulation name is matched without regard to
    // case or outer blanks and stored in lower case.
    const TCas cas[] = {
        {u"2"_s, 2, QString(), false},
        {u"2 : /dev/ttyS0"_s, 2, QString(), false},
        {u"COM5"_s, 5, QString(), false},
        {u"7"_s, 7, QString(), false},
        {u"/dev/pts/4"_s, 9, u"/dev/pts/4"_s, false},
        {QString(), 9, u"/dev/old"_s, false},
        {u"0"_s, 9, u"/dev/old"_s, true},
        {u"port"_s, 9, u"/dev/old"_s, true},
        {u"Simulation"_s, 9, u"simulation"_s, false},
        {u"SIMULATION "_s, 9, u"simulation"_s, false},
    };
    TSettings courants;
    courants.LapZPort = 9;
    courants.LapZDevice = u"/dev/old"_s;
    for (const TCas& un : cas) {
        SCOPED_TRACE(un.texte.toStdString());
        TOptionsControles controles = ControlesDepuis(courants, DeuxPorts);
        controles.LapZPort = un.texte;
        const TLectureOptions lu = LitControles(controles, courants);
        EXPECT_EQ(lu.Erreur.has_value(), un.erreur);
        if (lu.Erreur) {
            EXPECT_EQ(lu.Erreur->Champ, TChampOption::LapZPort);
        }
        EXPECT_EQ(lu.Settings.LapZPort, un.port);
        EXPECT_EQ(lu.Settings.LapZDevice, un.device);
    }
    // The simulated receiver is shown by its name, and a port chosen after it replaces it.
    TSettings simule = courants;
    // The receiver is stored as a device name, so choosing port 2 must empty LapZDevice; otherwise
    // the device would still be shown in place of the port number.
    simule.LapZDevice = u"simulation"_s;
    TOptionsControles controles = ControlesDepuis(simule, DeuxPorts);
    EXPECT_EQ(controles.LapZPort, u"Simulation"_s);
    controles.LapZPort = u"2 : /dev/ttyS0"_s;
    const TLectureOptions lu = LitControles(controles, simule);
    EXPECT_EQ(lu.Settings.LapZPort, 2);
    EXPECT_TRUE(lu.Settings.LapZDevice.isEmpty());
}

TEST_F(OptionsTest, AStoredPortOrDisplayTimeThatIsNotListedIsShownAndKept)
{
    TSettings settings;
    settings.LapZPort = 7;
    settings.TempsDoubleAffichage = 7;
    TOptionsControles controles = ControlesDepuis(settings, DeuxPorts);
    EXPECT_EQ(controles.LapZPort, u"7"_s);
    EXPECT_EQ(controles.TempsDoubleAffichage, u"7"_s);
    // The list must contain the unlisted value too, or the control could not offer the text it is
    // showing.
    EXPECT_TRUE(ChoixTempsAffichage(7).contains(u"7"_s));
    const TLectureOptions lu = LitControles(controles, settings);
    ASSERT_FALSE(lu.Erreur);
    EXPECT_EQ(lu.Settings.LapZPort, 7);
    EXPECT_EQ(lu.Settings.TempsDoubleAffichage, 7);

    // A stored device takes precedence over the port number, still 7 here. A display time of 0 is
    // not a usable value, so the first choice, 5, is shown.
    settings.LapZDevice = u"/dev/pts/3"_s;
    settings.TempsDoubleAffichage = 0;
    controles = ControlesDepuis(settings, DeuxPorts);
    EXPECT_EQ(controles.LapZPort, u"/dev/pts/3"_s);
    EXPECT_EQ(controles.TempsDoubleAffichage, u"5"_s);
}

TEST_F(OptionsTest, DisplayTimeChoicesHoldTheStoredValueInItsPlace)
{
    const QStringList liste = {u"5"_s,  u"10"_s, u"15"_s, u"20"_s, u"25"_s,
                               u"30"_s, u"35"_s, u"40"_s, u"50"_s, u"60"_s};
    EXPECT_EQ(ChoixTempsAffichage(5), liste);
    EXPECT_EQ(ChoixTempsAffichage(60), liste);
    // Zero and negative values are not added, so the list stays as it is.
    EXPECT_EQ(ChoixTempsAffichage(0), liste);
    EXPECT_EQ(ChoixTempsAffichage(-4), liste);
    QStringList avec7 = liste;
    // Order is numeric, not alphabetical: 7 goes between 5 and 10, 2 goes to the front and 90 to
    // the end.
    avec7.insert(1, u"7"_s);
    EXPECT_EQ(ChoixTempsAffichage(7), avec7);
    QStringList avec2 = liste;
    avec2.prepend(u"2"_s);
    EXPECT_EQ(ChoixTempsAffichage(2), avec2);
    QStringList avec90 = liste;
    avec90.append(u"90"_s);
    EXPECT_EQ(ChoixTempsAffichage(90), avec90);
}

TEST_F(OptionsTest, GiroZPortListStartsWithAuto)
{
    // GiroZ entries carry bare numbers, while the LapZ list adds the device path and ends with the
    // simulated receiver.
    EXPECT_EQ(TextesPortsGiroZ(DeuxPorts), (QStringList{u"Auto"_s, u"1"_s, u"2"_s}));
    EXPECT_EQ(TextesPorts(DeuxPorts),
              (QStringList{u"1 : /dev/ttyUSB0"_s, u"2 : /dev/ttyS0"_s, u"Simulation"_s}));
    TSettings settings;
    settings.GiroZPort = 4;
    EXPECT_EQ(ControlesDepuis(settings, DeuxPorts).GiroZPort, u"4"_s);
}

// Creates a small file. ASSERT_TRUE returns from the function it is in, which is why this helper
// returns void; the folder must already exist.
void Touche(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1;x\r\n");
}

TEST_F(OptionsTest, LanguageListHoldsFrancaisThenEveryFileNameUpToItsFirstDot)
{
    // Only .txt files count, so notes.doc gives nothing, while subfolders are searched as well.
    // Names are put in lower case and merged, so English.txt and extra/english.txt yield one
    // entry; es.old.txt gives "es". Francais stays first and the others follow in alphabetical
    // order.
    QTemporaryDir dossier;
    ASSERT_TRUE(QDir(dossier.path()).mkpath(u"extra"_s));
    Touche(Join(dossier.path(), u"English.txt"_s));
    Touche(Join(dossier.path(), u"es.old.txt"_s));
    Touche(Join(dossier.path(), u"notes.doc"_s));
    Touche(Join(dossier.path(), u"extra/deutsch.txt"_s));
    Touche(Join(dossier.path(), u"extra/english.txt"_s));
    const QStringList langues = ListeLangues(dossier.path());
    EXPECT_EQ(langues, (QStringList{u"Francais"_s, u"deutsch"_s, u"english"_s, u"es"_s}));
    // The folder on disk is "extra", so this path is found only if case is ignored and a trailing
    // slash is tolerated.
    EXPECT_EQ(ListeLangues(dossier.path() + u"/EXTRA/"_s),
              (QStringList{u"Francais"_s, u"deutsch"_s, u"english"_s}));

    struct TCas
    {
        QString langage;
        int index;
    };
    // Lookup ignores case and outer blanks. An unknown or empty language gives 0, the index of
    // Francais.
    const TCas cas[] = {{u"English"_s, 2},   {u"ENGLISH"_s, 2}, {u"deutsch"_s, 1},
                        {u"Francais"_s, 0},  {u"klingon"_s, 0}, {QString(), 0},
                        {u" english "_s, 2}, {u"es"_s, 3}};
    for (const TCas& un : cas)
        EXPECT_EQ(IndexLangue(langues, un.langage), un.index) << un.langage.toStdString();
}

TEST_F(OptionsTest, LanguageListOfAMissingFolderHoldsFrancaisOnly)
{
    EXPECT_EQ(ListeLangues(u"/nonexistent/korv/language"_s), QStringList{u"Francais"_s});
}

// Returns the raw bytes, without text mode, so that "\r\n" line ends can be compared exactly. The
// marker tells an absent file from an empty one.
QByteArray Contenu(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

TEST_F(OptionsTest, FrequencyListIsSavedOnlyWhenTheMemoChangedIt)
{
    QTemporaryDir dossier;
    TListeFrequences liste(dossier.path());
    liste.SetFrequences({u"27.025"_s, u"40.665"_s});

    // Blank lines and outer blanks are ignored in the comparison, so this memo equals the list in
    // memory and no file is created.
    EXPECT_FALSE(EnregistreFrequencesSiChangees(liste, u"27.025\n  40.665 \n\n"_s));
    EXPECT_EQ(Contenu(liste.Fichier()), "<missing>");

    EXPECT_TRUE(EnregistreFrequencesSiChangees(liste, u"27.025\n40.665\n72.100\n"_s));
    EXPECT_EQ(Contenu(liste.Fichier()), "27.025\r\n40.665\r\n72.100\r\n");
    EXPECT_EQ(liste.Frequences().size(), 3);

    // Saving over an existing file moves the former content of three frequencies to the backup.
    EXPECT_TRUE(EnregistreFrequencesSiChangees(liste, u"72.100"_s));
    EXPECT_EQ(Contenu(liste.Fichier()), "72.100\r\n");
    EXPECT_EQ(Contenu(liste.FichierBackup()), "27.025\r\n40.665\r\n72.100\r\n");
    // Two files, the list and its backup, show that no temporary file is left behind.
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files).size(), 2);
}

} // namespace
