/*
 * Drives a real options dialog with simulated clicks and keystrokes, then checks what reached the
 * global settings, the JSON store in a temporary folder, the frequency file and the fake notifier.
 * A fixture builds the dialog on demand and feeds it callbacks that read its own members, so a
 * test can change the surroundings while the dialog lives. Settings() and Lang() are shared by the
 * tests and are reset around each one. To look at stored values, tests open a second key on the
 * same file, which tells what is on disk from what the dialog merely remembers.
 */
#include "devices/UDeviceHub.h"
#include "devices/ULapZ.h"
#include "document/UDocument.h"
#include "model/UFrequences.h"
#include "support/RegFile_.h"
#include "support/Reg_.h"
#include "support/ULang.h"
#include "support/USettings.h"
#include "windows/FOptions.h"
#include "windows/Main.h"

#include "fakes/FakeNotifier.h"
#include "fakes/FakeSerialTransport.h"
#include "fakes/RecordingRegBackend.h"
#include "fakes/ScriptedFileDialogs.h"
#include "fakes/TestGlobals.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The "<missing>" marker separates a file that cannot be opened from an empty one, so a test can
// assert that nothing was ever written.
QByteArray Contenu(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// The options window over a store file in a temporary home, with a LapZ link on a fake line
// and the frequency list beside the program.
class OptionsWindowTest : public testing::Test
{
protected:
    // Settings() and Lang() outlive a single test, so they are reset before the language folder is
    // set and before any window reads them. The two fake ports carry the numbers 1 and 2, which
    // differ from their positions 0 and 1 in a list; the LapZ tests rely on that difference.
    OptionsWindowTest()
    {
        ResetGlobals();
        Lang().SetDossier(QString::fromUtf8(KORV_LANGUAGE_DIR));
        transport.Ports = {{1, u"/dev/ttyUSB0"_s}, {2, u"/dev/ttyS0"_s}};
        lapZ = std::make_unique<TLapZ>(transport, notifier);
        hub.SetLapZ(lapZ.get());
        frequences = std::make_unique<TListeFrequences>(home.path());
        frequences->SetFrequences({u"27.025"_s, u"40.665"_s});
        document = std::make_unique<TDocument>(notifier);
    }
    // The order matters. The main window goes first because its tool callback uses the options
    // window, and because it was given dialogs, which is declared after it and would otherwise be
    // destroyed before it. The options window then goes before reg, since it was built on *reg.
    ~OptionsWindowTest() override
    {
        main.reset();
        options.reset();
        reg.reset();
        ResetGlobals();
    }

    QString Store() const { return home.filePath(u"korv.json"_s); }

    // A French-speaking user unless said otherwise: captions and messages stay in French.
    void Ouvre(const QString& nativeLanguageName = u"français"_s)
    {
        // Assigning reg destroys the previous key while an earlier window may still refer to it,
        // so call Ferme before calling Ouvre a second time. As the path stays the same within a
        // test, a second opening starts from what the first one stored.
        reg = std::make_unique<TRegKey>(u"Software\\Korv\\"_s,
                                        std::make_unique<TRegFileStore>(Store()));
        TOptionsServices services;
        services.Hub = &hub;
        services.Frequences = frequences.get();
        services.NativeLanguageName = nativeLanguageName;
        // The callbacks capture the fixture and read its members when they are called, not now. A
        // test can therefore change webcams or sortieSon after the window is built and see the
        // effect.
        services.PremiersRaccourcis = [this] { ++premiersRaccourcis; };
        services.Raccourcis = [this] { return raccourcis; };
        services.Webcams = [this] { return webcams; };
        services.SortieSon = [this] { return sortieSon; };
        options = std::make_unique<TFrmOptions>(*document, *reg, notifier, std::move(services));
    }
    void Ferme()
    {
        // The window must go before the key it was built on.
        options.reset();
        reg.reset();
    }

    // Clicks Ok on the shown window.
    void Ok()
    {
        // Showing a hidden window refills its controls from the settings, so values put in the
        // controls beforehand would be lost. Tests that edit controls call show() themselves and
        // click the button directly.
        options->show();
        QTest::mouseClick(&options->BtOk(), Qt::LeftButton);
    }
    // A click on the box of a check or radio button, whatever the width of its caption.
    static void Coche(QAbstractButton& bouton)
    {
        // By default a simulated click lands in the middle of the widget, which can lie beyond the
        // caption when a layout stretches the button, and Qt ignores it there. Six pixels from the
        // left edge at mid-height falls on the box itself.
        QTest::mouseClick(&bouton, Qt::LeftButton, {}, QPoint(6, bouton.height() / 2));
    }
    static void Tape(QLineEdit& edit, const QString& texte)
    {
        // Selecting everything first makes the typed text replace the old one instead of being
        // added to it. Real key presses also pass through any validator of the field, which
        // setText would skip.
        edit.selectAll();
        QTest::keyClicks(&edit, texte);
    }

    // Members are destroyed in reverse order of declaration. Declared first, the temporary folder
    // outlives the objects that use files in it, and hub goes before lapZ, whose raw pointer it
    // holds.
    QTemporaryDir home;
    TFakeNotifier notifier;
    TFakeSerialTransport transport;
    std::unique_ptr<TLapZ> lapZ;
    TDeviceHub hub{notifier};
    std::unique_ptr<TListeFrequences> frequences;
    std::unique_ptr<TDocument> document;
    std::unique_ptr<TRegKey> reg;
    std::unique_ptr<TFrmOptions> options;
    std::unique_ptr<TFMain> main;
    TScriptedFileDialogs dialogs;
    // Counts the calls to the first-run shortcut callback.
    int premiersRaccourcis = 0;
    TRaccourcisCrees raccourcis;
    QStringList webcams;
    bool sortieSon = true;
};

// Opening the window on an absent store is enough to write the defaults: Ok is not clicked here.
// The first-run callback runs once, and the second opening, which finds FirstRun false in the
// store, leaves the count at 1.
TEST_F(OptionsWindowTest, AFreshHomeStartsWithTheDefaultsAndStoresThemWithFirstRunCleared)
{
    Ouvre(u"English"_s);
    EXPECT_EQ(premiersRaccourcis, 1);
    EXPECT_EQ(options->EdNbPiloteMax().text(), u"8"_s);
    EXPECT_EQ(options->CBLangage().currentText(), u"English"_s);
    EXPECT_EQ(options->EdTempsDb().currentText(), u"5"_s);
    EXPECT_TRUE(options->RbDepart(false, 1).isChecked());
    EXPECT_EQ(options->EdTour(true).text(), u"15"_s);
    EXPECT_TRUE(notifier.Affiches().empty()); // filling never asks for a restart
    Ferme();

    const TRegKey relu(u"Software\\Korv\\"_s, std::make_unique<TRegFileStore>(Store()));
    // Starts at the opposite of the expected value, so the check passes only if the read really
    // assigned it. The zero and the empty string below serve the same purpose.
    bool firstRun = true;
    EXPECT_TRUE(relu.ReadBoolValue(QString(), u"FirstRun"_s, firstRun));
    EXPECT_FALSE(firstRun);
    int nbPilotes = 0;
    EXPECT_TRUE(relu.ReadIntValue(u"Options"_s, u"NbPiloteMaxParSerie"_s, nbPilotes));
    EXPECT_EQ(nbPilotes, 8);
    QString langage;
    EXPECT_TRUE(relu.ReadStrValue(u"Options"_s, u"Langage"_s, langage));
    EXPECT_EQ(langage, u"English"_s);

    Ouvre();
    EXPECT_EQ(premiersRaccourcis, 1);
}

// Ok is all or nothing with regard to number fields: one unreadable number must stop the valid
// changes made beside it from reaching the settings, the store or the frequency file.
TEST_F(OptionsWindowTest, LettersInAFieldAreNamedFocusedAndChangeNothing)
{
    // The first opening goes through the first run and creates the store. The second starts from
    // an existing one, and the snapshots are taken after it, so neither includes a later first-run
    // write.
    Ouvre();
    Ferme();
    Ouvre();
    const QByteArray avant = Contenu(Store());
    // A copy, not a reference: it must keep the old values for the comparison at the end.
    const TSettings settings = Settings();
    options->show();
    // These changes are valid on their own. The memo differs from the list, so an Ok that went
    // through would write the frequency file; its absence at the end shows that the refusal came
    // before any saving.
    Coche(options->CkAutoSave());
    frequences->SetFrequences({u"27.025"_s});
    options->MemoFreq().setPlainText(u"72.100"_s);
    // The faulty field is on the Divers page. Leaving that page first proves that the window
    // itself brings the user back to it.
    options->PageControl().setCurrentIndex(TFrmOptions::Sons);
    Tape(options->EdNbPiloteMax(), u"huit"_s);
    QTest::mouseClick(&options->BtOk(), Qt::LeftButton);

    ASSERT_EQ(notifier.Affiches().size(), 1u);
    EXPECT_TRUE(notifier.Textes().front().contains(u"Nombre de pilotes max"_s));
    EXPECT_TRUE(options->isVisible());
    EXPECT_TRUE(options->BtOk().isEnabled());
    EXPECT_EQ(options->PageControl().currentIndex(), TFrmOptions::Divers);
    EXPECT_EQ(options->focusWidget(), &options->EdNbPiloteMax());
    EXPECT_EQ(Settings(), settings);
    EXPECT_EQ(Contenu(Store()), avant);
    EXPECT_EQ(Contenu(frequences->Fichier()), "<missing>");
}

// The text typed is -2, so a negative number is refused in the same way as letters. The argument
// true selects the final's controls, false the qualification's, which is why FinalParam is the one
// checked for its unchanged 15.
TEST_F(OptionsWindowTest, ADurationWithLettersFocusesItsPage)
{
    Ouvre();
    options->show();
    Tape(options->EdTour(true), u"-2"_s);
    QTest::mouseClick(&options->BtOk(), Qt::LeftButton);
    EXPECT_EQ(options->PageControl().currentIndex(), TFrmOptions::Manches);
    EXPECT_EQ(options->focusWidget(), &options->EdTour(true));
    EXPECT_EQ(Settings().FinalParam.NbTour, 15);
}

// One Ok carries values from several pages, including pages not on screen, to the settings, the
// store and the frequency file.
TEST_F(OptionsWindowTest, OkTakesEveryControlStoresThemAndSavesTheChangedFrequencies)
{
    Ouvre();
    options->show();
    Tape(options->EdTEmpsMini(), u"75"_s);
    Tape(options->EdNbPiloteMax(), u"6"_s);
    options->PageControl().setCurrentIndex(TFrmOptions::Manches);
    Coche(options->RbTour(false));
    Coche(options->RbCalcul(false, 1));
    options->RbDepart(true, 3).click(); // on the final's page, behind the qualification's
    options->SeCptARebours().setValue(30);
    options->EdTempsDb().setCurrentText(u"20"_s);
    options->MemoFreq().setPlainText(u"27.025\n40.665\n72.100\n"_s);
    QTest::mouseClick(&options->BtOk(), Qt::LeftButton);

    EXPECT_FALSE(options->isVisible());
    EXPECT_EQ(options->result(), QDialog::Accepted);
    EXPECT_EQ(Settings().TempsMiniParTour, 75);
    // The shortest lap is also kept as a fraction of a day: 75 seconds out of 86400 gives about
    // 0.000868. Both forms must change together.
    EXPECT_DOUBLE_EQ(Settings().MinLapTime, 75.0 / 86400.0);
    EXPECT_EQ(Settings().NbPiloteMaxParSerie, 6);
    EXPECT_EQ(Settings().QualifParam.TypeCourse, 2);
    EXPECT_EQ(Settings().QualifParam.MethodCalcul, 1);
    EXPECT_EQ(Settings().FinalParam.TypeDepart, 3);
    EXPECT_EQ(Settings().CptARebourds, 30);
    EXPECT_EQ(Settings().TempsDoubleAffichage, 20);
    // The memo separates its lines with a bare line feed while the file ends each with CR LF. The
    // memo's final line feed adds no empty entry. Going from two frequencies to three is the
    // change that triggers the write.
    EXPECT_EQ(Contenu(frequences->Fichier()), "27.025\r\n40.665\r\n72.100\r\n");
    // The window is still alive here, so Ok itself must have brought the values to disk without
    // waiting for the window or its key to be destroyed.
    const TRegKey relu(u"Software\\Korv\\"_s, std::make_unique<TRegFileStore>(Store()));
    int methode = 0;
    EXPECT_TRUE(relu.ReadIntValue(u"Options\\QualifParam"_s, u"MethodCalcul"_s, methode));
    EXPECT_EQ(methode, 1);

    // The same memo again: the file is not written again.
    QFile::remove(frequences->Fichier());
    // With the file removed beforehand, any rewrite would make it reappear. Showing the window
    // refills the memo from the list, which now holds the same three frequencies, so nothing has
    // changed.
    Ok();
    EXPECT_EQ(Contenu(frequences->Fichier()), "<missing>");
}

TEST_F(OptionsWindowTest, TheLapCheckThresholdsLandInTheSettingsAndTheStore)
{
    Ouvre();
    options->show();
    EXPECT_EQ(options->SeToleranceMultiple().value(), 15);
    EXPECT_EQ(options->SeDouble().value(), 50);
    EXPECT_EQ(options->SeEcartSources().value(), 1000);
    // The braces make an initializer list, so the three pairs must have exactly the same type. The
    // pairs hold pointers, so the copies made by the loop still act on the window's own spin
    // boxes.
    for (auto [spin, texte] : {std::pair{&options->SeToleranceMultiple(), u"20"_s},
                               std::pair{&options->SeDouble(), u"40"_s},
                               std::pair{&options->SeEcartSources(), u"1500"_s}}) {
        // Without the selection the digits would be inserted beside the old value instead of
        // replacing it.
        spin->selectAll();
        QTest::keyClicks(spin, texte);
    }
    QTest::mouseClick(&options->BtOk(), Qt::LeftButton);

    // The extra parentheses keep the preprocessor from taking the commas inside the braces as
    // separators of macro arguments.
    EXPECT_EQ(Settings().Audit, (TSeuilsAudit{20, 40, 1500}));
    const TRegKey relu(u"Software\\Korv\\"_s, std::make_unique<TRegFileStore>(Store()));
    int ecart = 0;
    EXPECT_TRUE(relu.ReadIntValue(u"Options\\Audit"_s, u"EcartSources"_s, ecart));
    EXPECT_EQ(ecart, 1500);
}

// Off by default on 8080 and every interface; what is chosen lands in the settings and the
// store, and the page says what the server does.
TEST_F(OptionsWindowTest, TheLiveResultsPageTakesItsSettings)
{
    Ouvre();
    options->show();
    options->PageControl().setCurrentIndex(TFrmOptions::Direct);
    EXPECT_EQ(options->PageControl().tabText(TFrmOptions::Direct), u"En direct"_s);
    EXPECT_FALSE(options->CkLive().isChecked());
    EXPECT_EQ(options->SeLivePort().value(), 8080);
    EXPECT_EQ(options->CbLiveAdresse().currentIndex(), 0);
    EXPECT_EQ(options->CbLiveAdresse().currentText(), u"Toutes les interfaces"_s);
    // findText returns -1 when nothing matches and 0 is the entry for all interfaces, so only a
    // result above 0 means a separate loopback entry.
    const int boucle = options->CbLiveAdresse().findText(u"127.0.0.1"_s);
    ASSERT_GT(boucle, 0) << "the loopback is one of the machine's addresses";

    Coche(options->CkLive());
    Coche(options->CkLiveQr());
    options->SeLivePort().selectAll();
    QTest::keyClicks(&options->SeLivePort(), u"8181"_s);
    options->CbLiveAdresse().setCurrentIndex(boucle);
    QTest::mouseClick(&options->BtOk(), Qt::LeftButton);

    // In order: enabled, port, address, QR code. The address is stored as text, not as a position
    // in the list, since that list depends on the machine.
    EXPECT_EQ(Settings().Live, (TLiveParam{true, 8181, u"127.0.0.1"_s, true}));
    const TRegKey relu(u"Software\\Korv\\"_s, std::make_unique<TRegFileStore>(Store()));
    int port = 0;
    EXPECT_TRUE(relu.ReadIntValue(u"Options\\Live"_s, u"Port"_s, port));
    EXPECT_EQ(port, 8181);

    // An address kept from another network is shown and kept.
    Settings().Live.Adresse = u"192.0.2.7"_s;
    // The address comes from a range reserved for documentation, so the machine's own list is not
    // expected to offer it. The window has to add it; otherwise an untouched Ok would replace the
    // stored address with another entry.
    options->show();
    EXPECT_EQ(options->CbLiveAdresse().currentText(), u"192.0.2.7"_s);
    QTest::mouseClick(&options->BtOk(), Qt::LeftButton);
    EXPECT_EQ(Settings().Live.Adresse, u"192.0.2.7"_s);
}

TEST_F(OptionsWindowTest, EachShowingRefillsTheControlsFromTheSettings)
{
    Ouvre();
    options->show();
    options->SeCptARebours().setValue(30);
    Tape(options->EdTEmpsMini(), u"3"_s);
    // Cancelling drops both edits. The countdown is checked in the settings here, and the typed
    // lap time by the next showing, which must not bring back the 3.
    QTest::mouseClick(&options->BtAnnuler(), Qt::LeftButton);
    EXPECT_EQ(Settings().CptARebourds, 0);

    Settings().SetTempsMiniParTour(12); // a race loaded meanwhile
    options->show();
    EXPECT_EQ(options->SeCptARebours().value(), 0);
    EXPECT_EQ(options->EdTEmpsMini().text(), u"12"_s);
}

TEST_F(OptionsWindowTest, AnAbsentPortAndAnUnlistedDisplayTimeAreShownAndKept)
{
    {
        // The inner block ends this key before the window opens its own on the same file. Port 7
        // is not among the fake ports 1 and 2, and 7 is not one of the offered display times, so
        // both must be added to their boxes for an untouched Ok to keep them.
        TRegKey store(u"Software\\Korv\\"_s, std::make_unique<TRegFileStore>(Store()));
        store.WriteIntValue(u"Options"_s, u"LapZPort"_s, 7);
        store.WriteIntValue(u"Options"_s, u"TempsDoubleAffichage"_s, 7);
    }
    Ouvre();
    options->show();
    EXPECT_EQ(options->CBLstPort().currentText(), u"7"_s);
    EXPECT_EQ(options->EdTempsDb().currentText(), u"7"_s);
    QTest::mouseClick(&options->BtOk(), Qt::LeftButton);
    EXPECT_EQ(Settings().LapZPort, 7);
    EXPECT_EQ(Settings().TempsDoubleAffichage, 7);
}

TEST_F(OptionsWindowTest, ChoosingFrancaisAsksForARestartOnce)
{
    Ouvre();
    options->show();
    // The window opens in French, so the test must leave that language before it can choose it
    // again. Going to Español asks for nothing.
    options->CBLangage().setCurrentText(u"Español"_s);
    EXPECT_TRUE(notifier.Affiches().empty());
    // Position 0 is the built-in language. Comparing the whole message list with a single entry
    // checks both the wording and that it was shown once.
    options->CBLangage().setCurrentIndex(0);
    EXPECT_EQ(notifier.Textes(), QStringList{u"Le changement de langue nécessite de quitter et de "
                                             u"relancer le logiciel. Merci"_s});
    // The built-in language is shown with its accent and stored under its name.
    EXPECT_EQ(options->CBLangage().currentText(), u"Français"_s);
    QTest::mouseClick(&options->BtOk(), Qt::LeftButton);
    EXPECT_EQ(Settings().Langage, u"Francais"_s);
}

TEST_F(OptionsWindowTest, ChoosingEnglishThroughTheMainWindowChangesItsCaptionsAtOnce)
{
    // The main window gets its own key on a recording backend, so its writes do not mix with the
    // store file of the options window.
    TRegKey mainReg(u"Software\\Korv\\"_s, std::make_unique<TRecordingRegBackend>());
    Ouvre();
    Settings().Langage = u"Francais"_s;
    main = std::make_unique<TFMain>(*document, mainReg, notifier, dialogs);
    main->SetOutil(TFMain::TOutil::Options, [this] { options->exec(); });
    main->show();
    // A new TLang drops whatever language was loaded while the windows were built. The folder has
    // to be given again, or the English texts could not be found.
    Lang() = TLang();
    Lang().SetDossier(QString::fromUtf8(KORV_LANGUAGE_DIR));
    // exec() blocks in its own event loop, so the clicks are queued beforehand and run once that
    // loop starts; without them the dialog would wait forever. Passing the window as context
    // cancels the timer if the window is destroyed.
    QTimer::singleShot(0, options.get(), [this] {
        options->CBLangage().setCurrentText(u"English"_s);
        QTest::mouseClick(&options->BtOk(), Qt::LeftButton);
    });
    main->Action(TActionId::Options).trigger();
    // A choice from the list is kept as "english" in lower case, although the box shows "English".
    // trigger() returns once the dialog has closed, so the new captions can be checked right away.
    EXPECT_EQ(Settings().Langage, u"english"_s);
    EXPECT_EQ(main->MenuFichier().title(), u"File"_s);
    EXPECT_EQ(options->BtAnnuler().text(), u"Cancel"_s);
    QStringList onglets;
    for (int page = 0; page < options->PageControl().count(); ++page)
        onglets << options->PageControl().tabText(page);
    EXPECT_EQ(onglets, (QStringList{u"Misc."_s, u"Interface"_s, u"Rounds"_s, u"Frequencies"_s,
                                    u"Second screen"_s, u"Sounds"_s, u"Webcam"_s, u"Live"_s}));
    QStringList titres;
    for (const QGroupBox* groupe : options->findChildren<QGroupBox*>())
        titres << groupe->title();
    EXPECT_TRUE(titres.contains(u"How it works"_s)) << titres.join(u'|').toStdString();
    // The explanation, longer once translated, shows all its lines.
    options->PageControl().setCurrentIndex(TFrmOptions::Interface);
    options->show();
    // Lets the pending layout run, since label heights mean nothing before it.
    QApplication::processEvents();
    for (const QLabel* label :
         options->PageControl().widget(TFrmOptions::Interface)->findChildren<QLabel*>())
        if (label->wordWrap()) {
            // heightForWidth gives the height the wrapped text needs at the label's present width;
            // a smaller label would cut off its last lines.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << label->text().toStdString();
        }
    // Finding an English title is not enough: a group left untranslated would still show one of
    // these French ones.
    EXPECT_FALSE(titres.contains(u"Classement"_s) || titres.contains(u"Départ"_s))
        << titres.join(u'|').toStdString();
    EXPECT_TRUE(notifier.Affiches().empty());
}

TEST_F(OptionsWindowTest, LapZTickedOpensTheChosenPortAndProbesTheReceiver)
{
    Ouvre();
    options->show();
    Coche(options->CbUseLapZ());
    // Position 1 is the second fake port, whose number is 2. The setting keeps the number, not the
    // position, hence the 2 expected below.
    options->CBLstPort().setCurrentIndex(1);
    QTest::mouseClick(&options->BtOk(), Qt::LeftButton);
    EXPECT_TRUE(lapZ->IsOpen());
    EXPECT_EQ(transport.OpenedDevice, u"/dev/ttyS0"_s);
    EXPECT_EQ(transport.Written, "#G$");
    EXPECT_EQ(Settings().LapZPort, 2);

    // A path typed in the box is opened as it is and shown again next time.
    options->show();
    options->CBLstPort().setEditText(u"/dev/pts/7"_s);
    // The receiver is already open from the first Ok, so this one must move it to the new device.
    // The typed path goes to LapZDevice because it has no port number.
    QTest::mouseClick(&options->BtOk(), Qt::LeftButton);
    EXPECT_EQ(transport.OpenedDevice, u"/dev/pts/7"_s);
    EXPECT_EQ(Settings().LapZDevice, u"/dev/pts/7"_s);
    options->show();
    EXPECT_EQ(options->CBLstPort().currentText(), u"/dev/pts/7"_s);
}

// Unlike an unreadable number, a refused port does not hold the dialog back: one error is shown,
// the window closes, and the other settings are applied and stored.
TEST_F(OptionsWindowTest, APortThatCannotBeOpenedIsReportedAndTheRestIsApplied)
{
    transport.Refused = {u"/dev/ttyS0"_s};
    Ouvre();
    options->show();
    Coche(options->CbUseLapZ());
    options->CBLstPort().setCurrentIndex(1);
    Coche(options->CkAutoSave());
    QTest::mouseClick(&options->BtOk(), Qt::LeftButton);
    ASSERT_EQ(notifier.Affiches().size(), 1u);
    EXPECT_EQ(notifier.Affiches().front().genre, TFakeNotifier::TAffiche::Genre::Erreur);
    EXPECT_FALSE(options->isVisible());
    EXPECT_TRUE(Settings().AutoSave);
    const TRegKey relu(u"Software\\Korv\\"_s, std::make_unique<TRegFileStore>(Store()));
    bool autoSave = false;
    EXPECT_TRUE(relu.ReadBoolValue(u"Options"_s, u"AutoSave"_s, autoSave));
    EXPECT_TRUE(autoSave);
}

TEST_F(OptionsWindowTest, TheShortcutButtonSaysWhatItDid)
{
    // The first value stands for the applications menu and the second for the desktop. Giving them
    // different results shows that the message does not swap them.
    raccourcis = {TRaccourci::Present, TRaccourci::Cree};
    Ouvre();
    options->show();
    QTest::mouseClick(&options->BtShortcut(), Qt::LeftButton);
    ASSERT_EQ(notifier.Textes().size(), 1);
    const QString texte = notifier.Textes().front();
    EXPECT_TRUE(texte.contains(u"menu des applications : déjà présent"_s)) << texte.toStdString();
    EXPECT_TRUE(texte.contains(u"bureau : créé"_s)) << texte.toStdString();
}

// The button follows the box in both directions at once, without waiting for Ok.
TEST_F(OptionsWindowTest, TheWiimoteButtonFollowsItsBox)
{
    Ouvre();
    options->show();
    options->PageControl().setCurrentIndex(TFrmOptions::Interface);
    EXPECT_FALSE(options->BtConfigWiimote().isEnabled());
    Coche(options->CbUseWiimote());
    EXPECT_TRUE(options->BtConfigWiimote().isEnabled());
    Coche(options->CbUseWiimote());
    EXPECT_FALSE(options->BtConfigWiimote().isEnabled());
}

TEST_F(OptionsWindowTest, TheWebcamPageSaysWhenNoCameraIsFound)
{
    Ouvre();
    options->show();
    // A widget on a page that is not current counts as not visible, so the page must be chosen
    // before either check means anything.
    options->PageControl().setCurrentIndex(TFrmOptions::Webcam);
    EXPECT_FALSE(options->LbLstWebcam().isVisible());
    EXPECT_TRUE(options->LblAucuneWebcam().isVisible());
    EXPECT_EQ(options->LblAucuneWebcam().text(), u"Aucune webcam n'a été trouvée."_s);

    // A camera plugged in meanwhile is listed the next time the page is shown.
    webcams = {u"USB Camera"_s};
    // Choosing the page that is already current does nothing in Qt. Leaving it and coming back is
    // what makes the window ask for the cameras again.
    options->PageControl().setCurrentIndex(TFrmOptions::Divers);
    options->PageControl().setCurrentIndex(TFrmOptions::Webcam);
    EXPECT_TRUE(options->LbLstWebcam().isVisible());
    EXPECT_FALSE(options->LblAucuneWebcam().isVisible());
    // The first camera found is also made the current item; without that, currentItem() would be
    // null here.
    EXPECT_EQ(options->LbLstWebcam().currentItem()->text(), u"USB Camera"_s);
}

// Without an audio output (a laptop without sound card, Wine) the sound page says the sounds will
// not be heard, and says nothing once one is there.
TEST_F(OptionsWindowTest, TheSoundPageSaysWhenNoAudioOutputIsFound)
{
    // Set before the page is shown, because the callback is read at that moment.
    sortieSon = false;
    Ouvre();
    options->show();
    options->PageControl().setCurrentIndex(TFrmOptions::Sons);
    EXPECT_TRUE(options->LblAucuneSortieSon().isVisible());
    EXPECT_EQ(options->LblAucuneSortieSon().text(),
              u"Aucune sortie son n'a été trouvée : les sons ne seront pas entendus."_s);

    sortieSon = true;
    // As with the cameras, the page has to be left and shown again before the output is looked for
    // anew.
    options->PageControl().setCurrentIndex(TFrmOptions::Divers);
    options->PageControl().setCurrentIndex(TFrmOptions::Sons);
    EXPECT_FALSE(options->LblAucuneSortieSon().isVisible());
}

} // namespace
