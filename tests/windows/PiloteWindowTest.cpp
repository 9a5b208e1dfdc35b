/*
 * Drives the pilot editor through the real main window with Qt mouse and key events, then checks
 * what reached the race document, the tree, the messages, the sounds and the bytes written to the
 * receiver line. The first fixture builds one small race and docks one editor; a test selects a
 * tree entry, acts on the editor's controls and reads the results. Receiver answers are delivered
 * by hand on an in-memory transport, so a test decides when an answer arrives, if it does. The
 * second fixture docks another editor whose answers are computed by a receiver simulator. Global
 * state is reset before and after each test, since the window and the tests share it.
 */
#include "LapZSim.h"
#include "devices/ULapZ.h"
#include "devices/ULapZSource.h"
#include "document/UDocument.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSerialTransport.h"
#include "fakes/FakeSound.h"
#include "fakes/RecordingRegBackend.h"
#include "fakes/ScriptedFileDialogs.h"
#include "fakes/TestGlobals.h"
#include "fakes/WaitFor.h"
#include "model/UCourse.h"
#include "model/UFrequences.h"
#include "model/UPilote.h"
#include "support/Reg_.h"
#include "support/USettings.h"
#include "widgets/FDockPanel.h"
#include "windows/FChoixKesto.h"
#include "windows/FPilote.h"
#include "windows/FRaceTree.h"
#include "windows/Main.h"
#include "windows/UPhotoKesto.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Expected with the same text when the receiver refuses a write, when the wait for its answer runs
// out and when the link is closed.
const QString Message3010 = u"Erreur d'écriture"_s;
// A prefix: the tests append the name of the pilot who holds the id, and after a bank pilot is
// taken also the id, as in "Anne (4)".
const QString Message3013 = u"Un pilote utilise déjà cet ID : "_s;

// Copies the row texts in display order, so that one comparison checks content, order and count
// together. An empty list gives an empty QStringList.
QStringList Entrees(const QListWidget& liste)
{
    QStringList entrees;
    for (int i = 0; i < liste.count(); ++i)
        entrees << liste.item(i)->text();
    return entrees;
}

// The main window with the pilot editor docked, on a race whose category A holds Paul
// (transponders 1, 2) and Anne (4) and category B holds Zoé; a LapZ link on an in-memory line.
class PiloteWindowTest : public testing::Test
{
protected:
    // Builds from the bottom up: the globals are reset before the LapZ setting is made, and each
    // object is created after those it is given by reference. The window and the editor come last,
    // when the setting is already in place.
    PiloteWindowTest()
    {
        ResetGlobals();
        Settings().LapZ = true;
        transport.Ports = {{1, u"/dev/ttyUSB0"_s}};
        lapZ = std::make_unique<TLapZ>(transport, notifier);
        lapZSource = std::make_unique<TLapZSource>(*lapZ);
        reg = std::make_unique<TRegKey>(u"Software\\Korv\\"_s,
                                        std::make_unique<TRecordingRegBackend>());
        document = std::make_unique<TDocument>(notifier);
        main = std::make_unique<TFMain>(*document, *reg, notifier, dialogs);
        // Kept as a plain pointer that the fixture never deletes; the editor is handed to the dock
        // as a page on the next line.
        editeur = new TFrmPilote(*document, frequences, photos, notifier, sons, lapZSource.get());
        main->Dock().AjoutePage(TNoeud::Pilote, editeur);
        // The editor calls this when it is done. Emptying the dock here is how EditeurVisible()
        // turns false after OK or Cancel.
        editeur->Termine = [this] { main->Dock().Vide(); };
        main->show();
        // Some tests check the focus or send keys to the focused widget, and Qt gives the focus to
        // a widget only inside the active window.
        QApplication::setActiveWindow(main.get());

        a = document->NouvelleCategorie();
        b = document->NouvelleCategorie();
        paul = Ajoute(*a, u"Paul"_s, {u"1"_s, u"2"_s});
        anne = Ajoute(*a, u"Anne"_s, {u"4"_s});
        zoe = Ajoute(*b, u"Zoé"_s, {});
        // Building the race may itself count as a change or leave messages. Both are cleared so
        // that Modifie() and Textes() later report what the test did, not the setup.
        document->Course().SetModified(false);
        notifier.Vider();
    }
    ~PiloteWindowTest() override
    {
        // The window goes before the globals are reset, so that neither it nor its pages are alive
        // when that state changes under them.
        main.reset();
        ResetGlobals();
    }

    // Starts from a blank edition and sets just the name and the ids; an empty list gives a pilot
    // without a transponder. The document creates the pilot and the caller gets a pointer to it.
    TPilote* Ajoute(TCategorie& categorie, const QString& nom, const QStringList& ids)
    {
        TEditionPilote edition = EditionVide();
        edition.Nom = nom;
        edition.LapZIds = ids;
        return document->AjoutePilote(categorie, edition);
    }
    void Select(QTreeWidgetItem* item) { main->Tree().setCurrentItem(item); }
    void Edite(TPilote* pilote) { Select(main->Tree().ItemPilote(pilote)); }
    void Clique(QPushButton& bouton) { QTest::mouseClick(&bouton, Qt::LeftButton); }
    // Compares pages by pointer, so an emptied dock or another page both count as not visible.
    bool EditeurVisible() const { return main->Dock().PageVisible() == editeur; }
    // Fills the id field and presses the write button, but delivers no answer. The test then
    // delivers one, fires the timer or leaves the write pending. setText() replaces the whole
    // field, so a number from an earlier call does not remain in it.
    void Ecrit(int id)
    {
        editeur->EdId().setText(QString::number(id));
        Clique(editeur->BtWriteId());
    }

    // Declared first because the frequency and photo lists below are initialised from its path,
    // and members are built in the order of declaration.
    QTemporaryDir dossier;
    TFakeNotifier notifier;
    TScriptedFileDialogs dialogs;
    TFakeSoundPlayer sons;
    TFakeSerialTransport transport;
    // Declared after the notifier and the transport it refers to, and so destroyed before them.
    std::unique_ptr<TLapZ> lapZ;
    std::unique_ptr<TLapZSource> lapZSource;
    TListeFrequences frequences{dossier.path()};
    TLstPhotoKesto photos{dossier.path()};
    std::unique_ptr<TRegKey> reg;
    std::unique_ptr<TDocument> document;
    std::unique_ptr<TFMain> main;
    TFrmPilote* editeur = nullptr;
    TCategorie* a = nullptr;
    TCategorie* b = nullptr;
    // Set by the constructor. A test that deletes one of these pilots must not use its pointer
    // afterwards.
    TPilote* paul = nullptr;
    TPilote* anne = nullptr;
    TPilote* zoe = nullptr;
};

// Follows a new pilot the whole way: the action on the category's pilot node, the typed fields,
// the frequencies, OK, then the stored pilot and its node in the tree.
TEST_F(PiloteWindowTest, AnAddedPilotAppearsUnderItsCategoryWithEveryField)
{
    Select(main->Tree().ItemFixe(a, TNoeud::Pilotes));
    main->Action(TActionId::AjoutPilote).trigger();
    ASSERT_TRUE(EditeurVisible());
    EXPECT_EQ(editeur->EdNom().text(), u""_s);
    // A new pilot starts with this placeholder. The first real frequency takes its place: further
    // down the list holds 27.145 and 40.665 and no placeholder.
    EXPECT_EQ(Entrees(editeur->LbFreq()), QStringList{u"??.???"_s});

    QTest::keyClicks(&editeur->EdNom(), u"Marc"_s);
    QTest::keyClicks(&editeur->EdAddr(), u"1 rue du Circuit"_s);
    QTest::keyClicks(&editeur->EdCp(), u"59000"_s);
    QTest::keyClicks(&editeur->EdVille(), u"Lille"_s);
    QTest::keyClicks(&editeur->EdTel(), u"0320"_s);
    QTest::keyClicks(&editeur->EdEmail(), u"marc@club.fr"_s);
    QTest::keyClicks(editeur->EdClub().lineEdit(), u"RC Nord"_s);
    QListWidget& dispo = editeur->LbFreqDispo();
    dispo.setCurrentRow(dispo.row(dispo.findItems(u"27.145"_s, Qt::MatchExactly).at(0)));
    Clique(editeur->BtAddfreq());
    // The second click on the same frequency must add nothing, as a frequency is listed once.
    Clique(editeur->BtAddfreq());
    dispo.setCurrentRow(dispo.row(dispo.findItems(u"40.665"_s, Qt::MatchExactly).at(0)));
    Clique(editeur->BtAddfreq());
    EXPECT_EQ(Entrees(editeur->LbFreq()), (QStringList{u"27.145"_s, u"40.665"_s}));
    Clique(editeur->BtOk());

    EXPECT_FALSE(EditeurVisible());
    ASSERT_EQ(a->Pilotes.Count(), 3);
    // Paul and Anne hold places 0 and 1, so the new pilot is appended at 2.
    const TPilote& marc = *a->Pilotes[2];
    EXPECT_EQ(marc.NomPilote, u"Marc"_s);
    EXPECT_EQ(marc.Adresse, u"1 rue du Circuit"_s);
    EXPECT_EQ(marc.CodePostal, u"59000"_s);
    EXPECT_EQ(marc.Ville, u"Lille"_s);
    EXPECT_EQ(marc.Tel, u"0320"_s);
    EXPECT_EQ(marc.Email, u"marc@club.fr"_s);
    EXPECT_EQ(marc.Club, u"RC Nord"_s);
    EXPECT_EQ(marc.Frequences, (QStringList{u"27.145"_s, u"40.665"_s}));
    // No photo was chosen, which is stored as 0.
    EXPECT_EQ(marc.Photo, 0);
    QTreeWidgetItem* noeud = main->Tree().ItemPilote(&marc);
    ASSERT_NE(noeud, nullptr);
    EXPECT_EQ(noeud->text(0), u"Marc"_s);
    EXPECT_EQ(noeud->parent(), main->Tree().ItemFixe(a, TNoeud::Pilotes));
    EXPECT_TRUE(document->Modifie());
    // Storing a pilot also enters the club in the shared club list.
    EXPECT_TRUE(ListeClubs().contains(u"RC Nord"_s));
    EXPECT_TRUE(notifier.Textes().isEmpty());
}

// Letters the race file lacks: while they are typed the editor says what will be stored; OK
// stores the closest letters, which the fields and the tree then show, without a message box.
TEST_F(PiloteWindowTest, LettersTheFileLacksAreShownAsTheyWillBeStored)
{
    Edite(paul);
    ASSERT_TRUE(EditeurVisible());
    EXPECT_FALSE(editeur->LblAnsi().isVisible());
    // Typed as a keyboard of those letters does (the test keyboard has only ASCII keys).
    editeur->EdNom().selectAll();
    // The old name is selected, so the inserted text replaces it instead of being added to "Paul".
    editeur->EdNom().insert(u"Łukasz Dvořák"_s);
    editeur->EdVille().insert(u"Kraków"_s);
    EXPECT_TRUE(editeur->LblAnsi().isVisible());
    // Ł becomes L and ř becomes r, while á is kept: a letter the file can hold is not touched.
    EXPECT_TRUE(editeur->LblAnsi().text().contains(u"« Lukasz Dvorák »"_s))
        << editeur->LblAnsi().text().toStdString();
    EXPECT_FALSE(editeur->LblAnsi().text().contains(u"Kraków"_s)) << "a city it holds as typed";
    editeur->EdClub().lineEdit()->insert(u"RC Łódź"_s);
    // The note joins the fields that will change with a slash, the name before the club. The city
    // is still left out, since ó is stored as typed.
    EXPECT_TRUE(editeur->LblAnsi().text().contains(u"Lukasz Dvorák / RC Lódz"_s))
        << editeur->LblAnsi().text().toStdString();

    Clique(editeur->BtOk());
    EXPECT_EQ(paul->NomPilote, u"Lukasz Dvorák"_s);
    EXPECT_EQ(paul->Ville, u"Kraków"_s);
    EXPECT_EQ(paul->Club, u"RC Lódz"_s);
    EXPECT_EQ(main->Tree().ItemPilote(paul)->text(0), u"Lukasz Dvorák"_s);
    EXPECT_TRUE(ListeClubs().contains(u"RC Lódz"_s));
    EXPECT_TRUE(notifier.Textes().isEmpty());

    // Going to Anne and back loads the fields again from the stored pilot. The note is then hidden
    // because the stored text has nothing left to replace.
    Edite(anne);
    Edite(paul);
    EXPECT_EQ(editeur->EdNom().text(), u"Lukasz Dvorák"_s);
    EXPECT_FALSE(editeur->LblAnsi().isVisible());
}

// OK is refused in two cases, a missing name and an empty frequency list. Each refusal gives one
// message and leaves the race unmodified.
TEST_F(PiloteWindowTest, ANameAndAFrequencyAreNeededToStore)
{
    Select(main->Tree().ItemFixe(a, TNoeud::Pilotes));
    main->Action(TActionId::AjoutPilote).trigger();
    // A name made of blanks counts as no name.
    QTest::keyClicks(&editeur->EdNom(), u"   "_s);
    Clique(editeur->BtOk());
    EXPECT_EQ(notifier.Textes(), QStringList{u"Le pilote doit avoir un nom"_s});
    EXPECT_TRUE(EditeurVisible());
    EXPECT_EQ(a->Pilotes.Count(), 2);
    EXPECT_FALSE(document->Modifie());

    // A stored pilot without frequency must get one first.
    paul->Frequences.clear();
    // The frequencies were cleared directly on the pilot, without going through the document, so
    // Modifie() is still false and the last check tells whether OK stored something.
    Edite(paul);
    // Drops the first refusal and whatever leaving the unfinished new pilot may have reported, so
    // that the next comparison sees one message.
    notifier.Vider();
    Clique(editeur->BtOk());
    EXPECT_EQ(notifier.Textes(), QStringList{u"Le pilote doit utiliser au moins une fréquence"_s});
    EXPECT_FALSE(document->Modifie());
}

// Choosing another entry in the tree stores the pending edit just as OK does, but the race is
// marked as modified only if something really changed.
TEST_F(PiloteWindowTest, AChangeIsStoredWhenAnotherEntryIsChosenAndClosingAsksToSave)
{
    Edite(paul);
    ASSERT_TRUE(EditeurVisible());
    EXPECT_EQ(editeur->EdNom().text(), u"Paul"_s);
    EXPECT_EQ(Entrees(editeur->ListeLapZIds()), (QStringList{u"1"_s, u"2"_s}));

    // Leaving without a change leaves the race unmodified.
    Edite(anne);
    EXPECT_FALSE(document->Modifie());
    EXPECT_EQ(editeur->EdNom().text(), u"Anne"_s);

    // Typed while Anne is shown. Moving to the pilot node of category B stores the number in Anne,
    // and Paul, edited before her, keeps his empty one.
    QTest::keyClicks(&editeur->EdTel(), u"0607"_s);
    Select(main->Tree().ItemFixe(b, TNoeud::Pilotes));
    EXPECT_EQ(anne->Tel, u"0607"_s);
    EXPECT_EQ(paul->Tel, u""_s);
    EXPECT_TRUE(document->Modifie());

    // The race is modified, so closing puts the question first; close() returns false because the
    // window stays open.
    EXPECT_FALSE(main->close());
    EXPECT_EQ(notifier.Textes(), QStringList{u"Voulez-vous enregistrer ?"_s});
}

TEST_F(PiloteWindowTest, CancelLeavesThePilotAsItWas)
{
    Edite(paul);
    editeur->EdNom().setText(u"Pierre"_s);
    Clique(editeur->BtCancel());
    EXPECT_FALSE(EditeurVisible());
    // Choosing another entry would store a pending edit. Doing so after Cancel shows that the edit
    // was really dropped and not just hidden.
    Edite(anne);
    EXPECT_EQ(paul->NomPilote, u"Paul"_s);
    EXPECT_FALSE(document->Modifie());
}

// A click on the pilot already selected has two meanings, depending on the dock. With the editor
// hidden it opens the editor again; with the editor shown it starts a rename in the tree and the
// editor leaves the dock.
TEST_F(PiloteWindowTest, AClickOnThePilotLeftByCancelReopensItsEditorAndRenamingStaysAtHand)
{
    // Short, so that waiting for a rename that must not come is short too.
    const int intervalle = QApplication::doubleClickInterval();
    // The tree waits for the double click interval before it opens a title for editing, so this
    // value sets how long the test must wait.
    QApplication::setDoubleClickInterval(50);
    // The interval belongs to the whole application. The guard puts it back even when a failed
    // ASSERT leaves the test early.
    const auto remet =
        qScopeGuard([intervalle] { QApplication::setDoubleClickInterval(intervalle); });
    TRaceTree& tree = main->Tree();
    // An item under a collapsed parent has no rectangle on screen, and the click below needs one.
    tree.expandAll();
    QTreeWidgetItem* item = tree.ItemPilote(paul);
    const auto clique = [&] {
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
    };
    // The title editor of the tree is open.
    const auto renomme = [&] {
        // The view creates its title editor as a child of the viewport. A closed one may remain a
        // child until Qt deletes it, hence the test for visibility.
        for (const QLineEdit* titre : tree.viewport()->findChildren<QLineEdit*>())
            if (titre->isVisible())
                return true;
        return false;
    };

    clique();
    ASSERT_TRUE(EditeurVisible());
    EXPECT_FALSE(main->Action(TActionId::Print).isEnabled()) << "the pilot editor prints nothing";
    editeur->EdNom().setText(u"Pierre"_s);
    Clique(editeur->BtCancel());
    ASSERT_FALSE(EditeurVisible());
    // Cancel keeps Paul selected, so the next click changes no selection. Reopening the editor
    // therefore cannot depend on a change of current item.
    ASSERT_EQ(tree.currentItem(), item);

    clique();
    EXPECT_TRUE(EditeurVisible()) << "the same pilot opens again";
    EXPECT_EQ(editeur->EdNom().text(), u"Paul"_s);
    // Three intervals of 50 ms, long enough for a delayed rename to have shown itself.
    QTest::qWait(150);
    EXPECT_FALSE(renomme()) << "that click renames nothing";
    EXPECT_TRUE(EditeurVisible());

    // With the editor shown, another click renames the pilot in the tree, as before.
    clique();
    EXPECT_TRUE(WaitFor(renomme, 2000));
    EXPECT_FALSE(EditeurVisible());
    // Sent to the widget that has the focus, which is the open title editor; Escape closes it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(renomme());

    // And F2 renames the pilot selected, its editor shown or not.
    clique();
    ASSERT_TRUE(EditeurVisible());
    // The key opens the title at once, so no waiting is needed before the check.
    QTest::keyClick(&tree, Qt::Key_F2);
    EXPECT_TRUE(renomme());
    EXPECT_FALSE(EditeurVisible());
}

// Paul is deleted while he has both a phone number not yet stored and a write not yet answered.
// Neither may end up on Anne, who is then the one pilot left in the category.
TEST_F(PiloteWindowTest, APilotDeletedWhileEditedIsForgottenWithItsPendingAnswer)
{
    lapZ->Open();
    Edite(paul);
    editeur->EdTel().setText(u"0607"_s);
    Ecrit(9);
    main->Action(TActionId::SupprimerPilote).trigger();
    ASSERT_EQ(a->Pilotes.Count(), 1);
    transport.Deliver("#O09$");
    // Called by hand to show that the edit of the deleted pilot is gone: it is stored neither in
    // Anne nor as a new pilot.
    editeur->StockeEdition();
    EXPECT_EQ(anne->LapZIds, QStringList{u"4"_s});
    EXPECT_EQ(anne->Tel, u""_s);
    EXPECT_EQ(a->Pilotes.Count(), 1);
}

// The button sends the request and the delivered answer settles it. An id already held in the
// category gives a message with the holder's name; a free one goes into the list, and the two
// cases have different sounds.
TEST_F(PiloteWindowTest, ReadingAnIdHeldInTheCategoryIsRefusedAndAFreeOneIsListed)
{
    lapZ->Open();
    Edite(paul);
    Clique(editeur->BtLireId());
    // Id 4 is Anne's, so Paul's list must stay as it is.
    transport.Deliver("#H04$");
    EXPECT_EQ(notifier.Textes(), QStringList{Message3013 + u"Anne"_s});
    EXPECT_EQ(sons.played, QStringList{u"error"_s});
    EXPECT_EQ(Entrees(editeur->ListeLapZIds()), (QStringList{u"1"_s, u"2"_s}));

    // Paul's own id is reported as in use by Paul.
    notifier.Vider();
    Clique(editeur->BtLireId());
    transport.Deliver("#H01$");
    EXPECT_EQ(notifier.Textes(), QStringList{Message3013 + u"Paul"_s});

    notifier.Vider();
    sons.played.clear();
    Clique(editeur->BtLireId());
    // Nobody in the category holds 7, so it is appended after 1 and 2 and no message appears.
    transport.Deliver("#H07$");
    EXPECT_TRUE(notifier.Textes().isEmpty());
    EXPECT_EQ(sons.played, QStringList{u"read-id"_s});
    EXPECT_EQ(Entrees(editeur->ListeLapZIds()), (QStringList{u"1"_s, u"2"_s, u"7"_s}));

    // No transponder at the receiver.
    sons.played.clear();
    Clique(editeur->BtLireId());
    transport.Deliver("#J$");
    EXPECT_EQ(sons.played, QStringList{u"error"_s});
}

// The id is added when the receiver confirms it, not when it is sent. A refusal and a timeout both
// give the write error and leave the list and the pilot unchanged.
TEST_F(PiloteWindowTest, AWrittenIdJoinsThePilotOnlyWhenTheReceiverConfirmsIt)
{
    lapZ->Open();
    Edite(paul);
    // The button stays disabled while the id field is empty; Ecrit() fills the field before it
    // clicks.
    EXPECT_FALSE(editeur->BtWriteId().isEnabled());

    Ecrit(9);
    // Compares the end of what was sent, so earlier bytes on the line do not matter.
    EXPECT_TRUE(transport.Written.endsWith(WriteIdCommand(9)));
    EXPECT_EQ(Entrees(editeur->ListeLapZIds()), (QStringList{u"1"_s, u"2"_s}));
    transport.Deliver("#N$");
    EXPECT_EQ(notifier.Textes(), QStringList{Message3010});
    EXPECT_EQ(Entrees(editeur->ListeLapZIds()), (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(paul->LapZIds, (QStringList{u"1"_s, u"2"_s}));

    // Unanswered: the wait runs out.
    notifier.Vider();
    Ecrit(9);
    // Emits the timer's signal by name instead of waiting for the real delay.
    QMetaObject::invokeMethod(&editeur->TimerReponse(), "timeout");
    EXPECT_EQ(notifier.Textes(), QStringList{Message3010});
    transport.Deliver("#O09$"); // too late: nobody listens any more
    EXPECT_EQ(paul->LapZIds, (QStringList{u"1"_s, u"2"_s}));

    notifier.Vider();
    // The same id a third time: neither the refusal nor the timeout may leave 9 looking used or
    // the editor still waiting.
    Ecrit(9);
    transport.Deliver("#O09$");
    EXPECT_TRUE(notifier.Textes().isEmpty());
    EXPECT_EQ(sons.played.last(), u"write-id"_s);
    EXPECT_EQ(Entrees(editeur->ListeLapZIds()), (QStringList{u"1"_s, u"2"_s, u"9"_s}));
    // The transponder carries it now: the pilot keeps it even when the edit is cancelled.
    EXPECT_EQ(paul->LapZIds, (QStringList{u"1"_s, u"2"_s, u"9"_s}));
    Clique(editeur->BtCancel());
    EXPECT_EQ(paul->LapZIds, (QStringList{u"1"_s, u"2"_s, u"9"_s}));
    EXPECT_TRUE(document->Modifie());
}

// The link is never opened here, so the write fails at once, before a byte reaches the transport.
TEST_F(PiloteWindowTest, WritingOnAClosedLinkSaysSoAndSendsNothing)
{
    Edite(paul);
    Ecrit(9);
    EXPECT_EQ(notifier.Textes(), QStringList{Message3010});
    EXPECT_TRUE(transport.Written.isEmpty());
    EXPECT_EQ(paul->LapZIds, (QStringList{u"1"_s, u"2"_s}));
}

TEST_F(PiloteWindowTest, WrittenIdsAreCheckedForRangeAndForOtherPilotsByIdentity)
{
    lapZ->Open();
    // Same name as the edited pilot but another id. A check that compared names would take him for
    // Paul himself and accept 5.
    TPilote* autrePaul = Ajoute(*a, u"Paul"_s, {u"5"_s});
    notifier.Vider();
    Edite(paul);
    // 0 and 256 lie just outside the accepted range of 1 to 255, and 999 lies well beyond it.
    for (const int id : {0, 256, 999}) {
        notifier.Vider();
        Ecrit(id);
        EXPECT_EQ(notifier.Textes(), QStringList{u"L'ID LapZ doit être compris entre 1 et 255"_s})
            << id;
    }
    // Held by the other Paul: refused though the names are the same.
    notifier.Vider();
    Ecrit(5);
    EXPECT_EQ(notifier.Textes(), QStringList{Message3013 + u"Paul"_s});
    notifier.Vider();
    Ecrit(4);
    EXPECT_EQ(notifier.Textes(), QStringList{Message3013 + u"Anne"_s});
    // Its own id may be written again; an id of another category only is free here.
    const QByteArray avant = transport.Written;
    notifier.Vider();
    Ecrit(1);
    transport.Deliver("#O01$");
    Ecrit(5);
    // The one message is about id 5, so writing Paul's own id 1 before it gave none.
    EXPECT_EQ(notifier.Textes(), QStringList{Message3013 + u"Paul"_s});
    // Searches just the bytes added since the copy was taken, so the command found must come from
    // this write.
    EXPECT_TRUE(transport.Written.mid(avant.size()).contains(WriteIdCommand(1)));
    EXPECT_EQ(autrePaul->LapZIds, QStringList{u"5"_s});
}

TEST_F(PiloteWindowTest, IdAutoProposesTheLowestIdFreeInTheRaceAndTheEdit)
{
    lapZ->Open();
    Select(main->Tree().ItemFixe(a, TNoeud::Pilotes));
    main->Action(TActionId::AjoutPilote).trigger();
    Clique(editeur->BtIdAuto());
    // Ids 1 and 2 are Paul's and 4 is Anne's, so 3 is the first gap. The button also sends the
    // write itself, with no click on the write button.
    EXPECT_TRUE(transport.Written.endsWith(WriteIdCommand(3)));
    transport.Deliver("#O03$");
    EXPECT_EQ(Entrees(editeur->ListeLapZIds()), QStringList{u"3"_s});
    // The id written for the pilot not stored yet is not offered again.
    Clique(editeur->BtIdAuto());
    // 3 is listed in the edit though no stored pilot has it yet, and 4 is Anne's, so the next free
    // id is 5.
    EXPECT_TRUE(transport.Written.endsWith(WriteIdCommand(5)));
}

// Choosing another pilot ends the wait for an answer. The confirmation of 9 then arrives while
// Anne is shown and must change neither her, nor Paul, nor the modified state of the race.
TEST_F(PiloteWindowTest, ALateAnswerNeverLandsOnTheNextPilot)
{
    lapZ->Open();
    Edite(paul);
    Ecrit(9);
    Edite(anne);
    transport.Deliver("#O09$");
    EXPECT_EQ(Entrees(editeur->ListeLapZIds()), QStringList{u"4"_s});
    EXPECT_EQ(anne->LapZIds, QStringList{u"4"_s});
    EXPECT_EQ(paul->LapZIds, (QStringList{u"1"_s, u"2"_s}));
    EXPECT_FALSE(document->Modifie());
}

// The removal reaches the stored pilot at once, without OK, as a confirmed write does.
TEST_F(PiloteWindowTest, DeletingAnIdTakesItOffThePilot)
{
    Edite(paul);
    EXPECT_FALSE(editeur->BtDeleteId().isEnabled());
    // The delete button needs a selected row; row 0 is id 1.
    editeur->ListeLapZIds().setCurrentRow(0);
    EXPECT_TRUE(editeur->BtDeleteId().isEnabled());
    Clique(editeur->BtDeleteId());
    EXPECT_EQ(Entrees(editeur->ListeLapZIds()), QStringList{u"2"_s});
    EXPECT_EQ(paul->LapZIds, QStringList{u"2"_s});
}

// Typing the start of a name offers the matching bank pilots, and taking one fills the fields. Ids
// already held in the category are left out and reported, while the others are kept.
TEST_F(PiloteWindowTest, ABankPilotFillsTheFieldsWithoutClashingIdsOrLosingTheFrequency)
{
    // Two names begin with "du" in different case, and Martin must not be offered. Dupont brings
    // id 4, which is Anne's, and id 8, which is free. None is given a frequency here.
    for (const auto& [nom, ids] :
         {std::pair{u"Dupont"_s, QStringList{u"4"_s, u"8"_s}},
          std::pair{u"DURAND"_s, QStringList{}}, std::pair{u"Martin"_s, QStringList{}}}) {
        auto pilote = std::make_unique<TPilote>();
        pilote->NomPilote = nom;
        pilote->Ville = u"Lens"_s;
        pilote->LapZIds = ids;
        BankPilotes().Add(std::move(pilote));
    }
    Select(main->Tree().ItemFixe(a, TNoeud::Pilotes));
    main->Action(TActionId::AjoutPilote).trigger();
    QTest::keyClicks(&editeur->EdNom(), u"du"_s);
    EXPECT_TRUE(editeur->LbBankNom().isVisible());
    // Case is ignored in the match, so "du" finds both Dupont and DURAND.
    EXPECT_EQ(Entrees(editeur->LbBankNom()), (QStringList{u"Dupont"_s, u"DURAND"_s}));

    // Down moves the focus from the name field to the list, where Return takes the current row,
    // here Dupont.
    QTest::keyClick(&editeur->EdNom(), Qt::Key_Down);
    EXPECT_TRUE(editeur->LbBankNom().hasFocus());
    QTest::keyClick(&editeur->LbBankNom(), Qt::Key_Return);
    EXPECT_FALSE(editeur->LbBankNom().isVisible());
    EXPECT_EQ(editeur->EdNom().text(), u"Dupont"_s);
    EXPECT_EQ(editeur->EdVille().text(), u"Lens"_s);
    // The placeholder must survive the filling, because OK refuses a pilot whose frequency list is
    // empty.
    EXPECT_EQ(Entrees(editeur->LbFreq()), QStringList{u"??.???"_s});
    EXPECT_EQ(Entrees(editeur->ListeLapZIds()), QStringList{u"8"_s});
    EXPECT_EQ(notifier.Textes(), QStringList{Message3013 + u"Anne (4)"_s});

    Clique(editeur->BtOk());
    ASSERT_EQ(a->Pilotes.Count(), 3);
    // The placeholder is enough for OK and is stored as it stands.
    EXPECT_EQ(a->Pilotes[2]->Frequences, QStringList{u"??.???"_s});
    EXPECT_EQ(a->Pilotes[2]->LapZIds, QStringList{u"8"_s});
}

// Builds a small photo catalogue in the temporary folder, then follows one photo from the dialog
// to the pilot, back to none, and finally to an id the catalogue does not hold.
TEST_F(PiloteWindowTest, ThePhotoIsChosenCanBeTakenOffAndAnUnknownOneShowsBlank)
{
    QDir(dossier.path()).mkdir(u"kesto"_s);
    QFile liste(dossier.filePath(u"kesto/listeperso.txt"_s));
    ASSERT_TRUE(liste.open(QIODevice::WriteOnly));
    // The leading 10000 is the photo's id, and the picture saved below carries the same number as
    // its file name.
    liste.write("10000;Eclair;;;\r\n");
    liste.close();
    QImage rouge(136, 83, QImage::Format_RGB32);
    rouge.fill(Qt::red);
    ASSERT_TRUE(rouge.save(dossier.filePath(u"kesto/10000.jpg"_s)));
    // The photo list was constructed before these files existed, so it has to be loaded now.
    photos.Charge();

    Edite(paul);
    const QImage croix = editeur->ImgKesto().pixmap().toImage();
    // The picture shown for no photo has a black corner, which tells it apart from the blank one,
    // whose corner is white.
    EXPECT_EQ(croix.pixelColor(0, 0), QColor(Qt::black));
    // Stands in for running the dialog modally, which would block the test. It works the dialog's
    // controls and returns whether the dialog was accepted, and the editor takes the choice from
    // there.
    editeur->ExecuteChoix = [](TFrmChoixKesto& choix) {
        EXPECT_EQ(choix.IdChoisi(), 0);
        choix.PageControl().setCurrentIndex(1);
        choix.LvPhotoPerso().setCurrentItem(choix.LvPhotoPerso().topLevelItem(0));
        QTest::mouseClick(&choix.BtOk(), Qt::LeftButton);
        return choix.result() == QDialog::Accepted;
    };
    QTest::mouseClick(&editeur->ImgKesto(), Qt::LeftButton);
    EXPECT_EQ(editeur->Photo(), 10000);
    const QColor centre = editeur->ImgKesto().pixmap().toImage().pixelColor(68, 40);
    // Limits instead of exact red, since JPEG compression shifts the colours a little.
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 60);
    Clique(editeur->BtOk());
    EXPECT_EQ(paul->Photo, 10000);

    // Back to none.
    Edite(paul);
    Clique(editeur->BtSansPhoto());
    EXPECT_EQ(editeur->ImgKesto().pixmap().toImage(), croix);
    Clique(editeur->BtOk());
    EXPECT_EQ(paul->Photo, 0);

    // A photo id that left the catalogue: blank, not the red car shown before.
    anne->Photo = 10000;
    // Shows the red picture first, so that it would still be visible if the unknown id 77,
    // selected next, failed to replace it.
    Edite(anne);
    paul->Photo = 77;
    Edite(paul);
    const QImage vide = editeur->ImgKesto().pixmap().toImage();
    // White in the middle rules out the red picture, and white in the corner rules out the one for
    // no photo.
    EXPECT_EQ(vide.pixelColor(68, 40), QColor(Qt::white));
    EXPECT_EQ(vide.pixelColor(0, 0), QColor(Qt::white));
}

// The line leads to the receiver simulator: what the program writes reaches it, and Repond
// hands its answers back as the line would.
class TSimTransport : public TFakeSerialTransport
{
public:
    explicit TSimTransport(const TSimOptions& options)
        : sim(options, aucunPassage, random)
    {
    }
    // The fake takes the bytes first. If it refuses them the simulator never sees them, so a
    // failed write gets no answer.
    bool Write(const QByteArray& bytes) override
    {
        if (!TFakeSerialTransport::Write(bytes))
            return false;
        sim.Receive(bytes, 0);
        return true;
    }
    // Nothing is answered until a test calls this. The waiting pieces are then joined in order and
    // delivered in one go.
    void Repond()
    {
        QByteArray bytes;
        for (const TSimPiece& piece : sim.Output())
            bytes += piece.Bytes;
        // Emptied before the delivery: if handling the answer leads to another write, the new
        // output stays queued for the next call instead of being wiped.
        sim.Output().clear();
        Deliver(bytes);
    }

    // This and the next member are declared before the simulator, which is given both when it is
    // built. The fixed seed makes the runs repeatable.
    std::mt19937 random{1};
    TScriptSource aucunPassage{{}};
    TLapZReceiverSim sim;
};

// The editor against the receiver simulator (one transponder held at the receiver).
class PiloteSimTest : public PiloteWindowTest
{
protected:
    // Each test calls this first, because the options must be known before the simulator is
    // created. The tests then use editeurSim, not the base editor. No Termine is set on it, as the
    // tests with the simulator press neither OK nor Cancel.
    void Branche(const TSimOptions& options)
    {
        simTransport = std::make_unique<TSimTransport>(options);
        simTransport->Ports = {{1, u"/dev/ttyUSB0"_s}};
        simLapZ = std::make_unique<TLapZ>(*simTransport, notifier);
        simLapZ->Open();
        simSource = std::make_unique<TLapZSource>(*simLapZ);
        editeurSim = new TFrmPilote(*document, frequences, photos, notifier, sons, simSource.get());
        main->Dock().AjoutePage(TNoeud::Pilote, editeurSim);
    }
    // The editor in the window refers to simSource, which depends on the other members here. The
    // base destructor runs after these members are gone, so the window has to be destroyed now;
    // the reset in the base then finds nothing to do.
    ~PiloteSimTest() override { main.reset(); }

    std::unique_ptr<TSimTransport> simTransport;
    std::unique_ptr<TLapZ> simLapZ;
    std::unique_ptr<TLapZSource> simSource;
    TFrmPilote* editeurSim = nullptr;
};

TEST_F(PiloteSimTest, AHeldIdOfAnotherPilotIsRefusedAndAFreeOneIsKept)
{
    TSimOptions options;
    // The transponder at the receiver carries 4, which is Anne's id.
    options.Held = 4;
    Branche(options);
    Edite(paul);
    Clique(editeurSim->BtLireId());
    simTransport->Repond();
    EXPECT_EQ(notifier.Textes(), QStringList{Message3013 + u"Anne"_s});

    // Programming the transponder at the receiver with ID auto: 1, 2 and 4 are used.
    notifier.Vider();
    Clique(editeurSim->BtIdAuto());
    simTransport->Repond();
    EXPECT_TRUE(notifier.Textes().isEmpty());
    // 3 is the lowest free id, and the confirmed write puts it on Paul without OK.
    EXPECT_EQ(paul->LapZIds, (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    Clique(editeurSim->BtLireId());
    simTransport->Repond();
    // The write changed the held transponder from 4 to 3, so the second read finds Paul's new id
    // and no longer Anne's.
    EXPECT_EQ(notifier.Textes(), QStringList{Message3013 + u"Paul"_s});
}

// The failed write must have the same effect as the refusal delivered by hand in the tests above:
// one error message, with the list, the pilot and the race unchanged.
TEST_F(PiloteSimTest, AReceiverThatFailsEveryWriteKeepsNothing)
{
    TSimOptions options;
    options.Held = 4;
    options.WriteFails = true;
    Branche(options);
    Edite(paul);
    Clique(editeurSim->BtIdAuto());
    simTransport->Repond();
    EXPECT_EQ(notifier.Textes(), QStringList{Message3010});
    EXPECT_EQ(Entrees(editeurSim->ListeLapZIds()), (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(paul->LapZIds, (QStringList{u"1"_s, u"2"_s}));
    EXPECT_FALSE(document->Modifie());
}

} // namespace
