/*
 * Drives the main window as a user would, through actions, typing, drops, shortcuts and closing,
 * then checks the race, the tree, the files on disk and the questions asked. The fixture builds
 * the window over a document, a settings key that records its writes, a notifier that gives
 * prepared answers and scripted file dialogs, so a test prepares each answer before the command
 * that needs it. Many tests start from a race saved to a temporary folder and opened through the
 * window, which gives it a file name, a recent entry and no pending change. Opening a race
 * replaces its contents, so pointers into it have to be fetched again afterwards.
 */
#include "document/UDocument.h"
#include "document/UEditionPilote.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSound.h"
#include "fakes/RecordingRegBackend.h"
#include "fakes/ScriptedFileDialogs.h"
#include "fakes/TestGlobals.h"
#include "heat/UHeatSession.h"
#include "model/UCourse.h"
#include "screen/FDoubleEcran.h"
#include "support/Reg_.h"
#include "support/UChemin.h"
#include "support/ULang.h"
#include "support/USettings.h"
#include "widgets/FDockPanel.h"
#include "widgets/FTextesCoupes.h"
#include "windows/FFichiers.h"
#include "windows/FRaceTree.h"
#include "windows/Main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>

using namespace Qt::StringLiterals;

namespace {

// A docked window standing in for those of later issues; it prints.
class TFakeDockPage : public TDockPage
{
public:
    // Keeps each target in order of arrival, so the size tells how often the page was shown and
    // the entries tell for what.
    void MontrePour(const TCibleDock& cible) override { montrees.push_back(cible); }
    bool PeutImprimer() const override { return true; }
    // Counts the call, then runs the test's hook, which lets a test change the race at the very
    // moment the page is asked to store its edit. The hook is tested first because calling an
    // empty std::function throws.
    void StockeEdition() override
    {
        ++stockages;
        if (surStockage)
            surStockage();
    }
    std::function<void()> surStockage;
    std::vector<TCibleDock> montrees;
    int stockages = 0;
};

class MainWindowTest : public testing::Test
{
protected:
    MainWindowTest()
    {
        // Clears what an earlier test left in the globals before the window is built and can read
        // them.
        ResetGlobals();
        auto backend = std::make_unique<TRecordingRegBackend>();
        // The raw pointer is taken before the move: from then on the key owns the backend, and
        // store is good for as long as reg lives.
        store = backend.get();
        reg = std::make_unique<TRegKey>(u"Software\\Korv\\"_s, std::move(backend));
        document = std::make_unique<TDocument>(notifier);
        main = std::make_unique<TFMain>(*document, *reg, notifier, dialogs);
        main->show();
    }
    ~MainWindowTest() override
    {
        // The window goes first, while the document, key, notifier and dialogs it was built on
        // still exist, and before the globals are reset under it.
        main.reset();
        ResetGlobals();
    }

    TCourse& Course() const { return document->Course(); }
    QAction& Action(TActionId id) const { return main->Action(id); }
    QTreeWidgetItem* Item(const TCategorie* categorie) const
    {
        return main->Tree().ItemCategorie(categorie);
    }
    QTreeWidgetItem* Item(const TPilote* pilote) const { return main->Tree().ItemPilote(pilote); }
    QTreeWidgetItem* Item(const TSerie* serie) const { return main->Tree().ItemSerie(serie); }
    QTreeWidgetItem* Item(const TManche* manche) const { return main->Tree().ItemManche(manche); }
    QTreeWidgetItem* ItemPilotes(const TCategorie* categorie) const
    {
        return main->Tree().ItemFixe(categorie, TNoeud::Pilotes);
    }
    // The entry of the "Fichier" menu that opens that recent file, or null.
    QAction* RecentFile(const QString& path) const
    {
        // Recent entries are recognised by their status tip, which holds the whole path, and not
        // by their text. Other entries of the menu are passed over because their tip differs from
        // the path.
        QAction* recent = nullptr;
        for (QAction* action : main->MenuFichier().actions())
            if (action->statusTip() == path)
                recent = action;
        return recent;
    }
    void Select(QTreeWidgetItem* item) { main->Tree().setCurrentItem(item); }
    // Types a title into the entry as a user does: F2, the text, Enter.
    void Renomme(QTreeWidgetItem* item, const QString& texte)
    {
        // Opens the editor directly in place of the F2 key; Valide then finds it and types into
        // it.
        main->Tree().editItem(item);
        Valide(texte);
    }
    // Types the text into the open editor of the tree and presses Enter.
    void Valide(const QString& texte)
    {
        // Qt deletes an item editor some time after closing it, so a finished one may still be
        // among the children. Taking the visible one avoids typing into an editor that is already
        // closed.
        QLineEdit* editeur = nullptr;
        for (QLineEdit* ouvert : main->Tree().viewport()->findChildren<QLineEdit*>())
            if (ouvert->isVisible())
                editeur = ouvert;
        // An ASSERT in a helper returns from the helper alone: the calling test goes on after this
        // failure.
        ASSERT_NE(editeur, nullptr);
        // With the old title selected, the typed text replaces it instead of being added to it.
        editeur->selectAll();
        QTest::keyClicks(editeur, texte);
        QTest::keyClick(editeur, Qt::Key_Return);
        QCoreApplication::processEvents(); // the edit is committed after the key
    }
    // Drops what a drag of the selected entries carries, as the tree's own drag does.
    void Drop(QTreeWidgetItem* cible, Qt::KeyboardModifiers modifiers)
    {
        // The drag events hold a bare pointer to this data, so it is owned here until the last of
        // them has been delivered.
        const std::unique_ptr<QMimeData> mime(main->Tree().MimeSelection());
        ASSERT_NE(mime, nullptr);
        const QPoint point = main->Tree().visualItemRect(cible).center();
        const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
        // Enter, move and drop follow the order of a real drag, and the drop is sent only once the
        // move was accepted, since a target that refuses the move would get no drop. The events go
        // to the viewport because an item view receives them there and because the point is in its
        // coordinates.
        QDragEnterEvent entree(point, actions, mime.get(), Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(main->Tree().viewport(), &entree);
        QDragMoveEvent survol(point, actions, mime.get(), Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(main->Tree().viewport(), &survol);
        ASSERT_TRUE(survol.isAccepted());
        QDropEvent depot(QPointF(point), actions, mime.get(), Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(main->Tree().viewport(), &depot);
    }
    TPilote* AjoutePilote(TCategorie& categorie, const QString& nom)
    {
        // Adds straight to the category's list, without the document. Add takes ownership and
        // gives the index, from which the pointer to the pilot is read back. The single frequency
        // has index 0, the one the tests use when they put the pilot in a series.
        auto pilote = std::make_unique<TPilote>();
        pilote->NomPilote = nom;
        pilote->Frequences = {u"27.145"_s};
        return categorie.Pilotes.Get(categorie.Pilotes.Add(std::move(pilote)));
    }
    // A race with category A (pilots Paul, Anne) and B (pilot Zoé, one series), shown.
    void CourseAB(const QString& path)
    {
        // Built in a race of its own, saved, then opened through the window, so the test starts
        // with a named, unmodified race that is listed among the recent files. Once opened, the
        // pilots stand in name order: Anne is index 0 in A and Paul index 1, although Paul was
        // added first.
        TCourse course;
        TCategorie* a = course.NouvelleCategorie();
        a->Libelle = u"A"_s;
        AjoutePilote(*a, u"Paul"_s);
        AjoutePilote(*a, u"Anne"_s);
        TCategorie* b = course.NouvelleCategorie();
        b->Libelle = u"B"_s;
        // The inner call runs first and puts Zoé in category B; her Id is then given to the new
        // series, with frequency index 0.
        b->NouvelleSerie()->AjoutePilote(AjoutePilote(*b, u"Zoé"_s)->Id, 0);
        course.SaveToFile(path);
        main->Fichiers().Ouvrir(path);
    }
    QStringList TreeTexts() const
    {
        QStringList textes;
        // One line for each entry, in tree order: a space for each level, the text, then "+" if
        // open or "-" if closed. A closed entry "Piste" at level 1 would give " Piste -".
        // Comparing two such lists checks structure, order, texts and open state together. The
        // three texts go to a single arg call, so a title that contains "%2" is not expanded
        // again.
        for (QTreeWidgetItemIterator it(&main->Tree()); *it != nullptr; ++it)
            textes << QString(u"%1%2 %3"_s)
                          .arg(QString(NiveauDe(TRaceTree::NoeudDe(*it)), u' '), (*it)->text(0),
                               (*it)->isExpanded() ? u"+"_s : u"-"_s);
        return textes;
    }

    // The texts of every entry, the tree opened whole: what comes back must stand in its place.
    QString Arbre() const
    {
        // Opening the tree first takes the open or closed state out of the comparison, so a
        // deletion that is undone need not restore it. The tree stays open afterwards.
        main->Tree().expandAll();
        return TreeTexts().join(u'\n');
    }

    // Members are destroyed in reverse order of declaration, so main stays last: it is built on
    // the notifier, dialogs, key and document above it.
    QTemporaryDir dossier;
    TFakeNotifier notifier;
    TScriptedFileDialogs dialogs;
    TRecordingRegBackend* store = nullptr;
    std::unique_ptr<TRegKey> reg;
    std::unique_ptr<TDocument> document;
    std::unique_ptr<TFMain> main;
};

TEST_F(MainWindowTest, NewCategoryIsEditedInPlaceAndRenamed)
{
    Action(TActionId::NouvelleCategorie).trigger();
    ASSERT_EQ(Course().Categories.Count(), 1);
    TCategorie* categorie = Course().Categories[0];
    QTreeWidgetItem* item = Item(categorie);
    ASSERT_NE(item, nullptr);
    // Creating the category has already opened its title editor. No other editor has been opened
    // in this test, so the first line edit found is the right one.
    auto* editeur = main->Tree().viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editeur, nullptr) << "the new category's title is open for editing";
    editeur->selectAll();
    QTest::keyClicks(editeur, u"Buggy (4)"_s);
    QTest::keyClick(editeur, Qt::Key_Return);
    QCoreApplication::processEvents(); // the edit is committed after the key
    // The text is cut at the parenthesis and the space before it is kept: "Buggy (4)" is stored as
    // "Buggy ". The tree writes its own counts in parentheses, as in "Pilotes (0)" below.
    EXPECT_EQ(categorie->Libelle, u"Buggy "_s);
    EXPECT_EQ(item->text(0), u"Buggy "_s);
    EXPECT_TRUE(Course().Modifie());
    EXPECT_TRUE(Action(TActionId::SauverCourse).isEnabled());
    // An ASSERT, because child() returns null past the last entry and the lines below use its
    // result at once.
    ASSERT_EQ(item->childCount(), 4);
    EXPECT_EQ(item->child(0)->text(0), u"Piste"_s);
    EXPECT_EQ(item->child(1)->text(0), u"Pilotes (0)"_s);
    EXPECT_EQ(item->child(2)->text(0), u"Séries"_s);
    EXPECT_EQ(item->child(3)->text(0), u"Classement"_s);
}

TEST_F(MainWindowTest, SeriesAreCreatedFromPilotsAndATypedCountIsCut)
{
    Action(TActionId::NouvelleCategorie).trigger();
    // The new category has its title editor open; this names it and closes the editor before
    // anything else is selected.
    Valide(u"Buggy"_s);
    TCategorie* categorie = Course().Categories[0];
    for (const QString& nom : {u"Paul"_s, u"Anne"_s, u"Marc"_s})
        AjoutePilote(*categorie, nom);
    Settings().NbPiloteMaxParSerie = 2;
    // The entry is selected after the pilots are in, because they were added without telling the
    // document and the window would have no notice of them otherwise.
    Select(ItemPilotes(categorie));
    ASSERT_TRUE(Action(TActionId::CreerSeries).isVisible());
    Action(TActionId::CreerSeries).trigger();
    // Three pilots with at most two in a series make two series, 3 / 2 rounded up.
    ASSERT_EQ(categorie->Series.Count(), 2);
    TSerie* serie = categorie->Series[0];
    QTreeWidgetItem* noeud = Item(serie);
    ASSERT_NE(noeud, nullptr);
    EXPECT_EQ(noeud->text(0), serie->TreeText());

    // A count typed into a series title is cut as in a category's: "Demi (3)" is stored as "Demi
    // ".
    Renomme(noeud, u"Demi (3)"_s);
    EXPECT_EQ(serie->Libelle, u"Demi "_s);
    EXPECT_EQ(Item(serie)->text(0), u"Demi "_s);
}

// The selected entry stays selected while pilots are entered and series filled: its commands
// follow what it holds.
TEST_F(MainWindowTest, CommandsOfTheSelectedEntryFollowItsPilotsAndSeries)
{
    Action(TActionId::NouvelleCategorie).trigger();
    Valide(u"Buggy"_s);
    TCategorie* categorie = Course().Categories[0];
    Select(ItemPilotes(categorie));
    // isVisibleTo asks whether the button would show inside the window, so the answer does not
    // depend on the window itself being on screen.
    EXPECT_FALSE(main->Dock().BtCreerSeries().isVisibleTo(main.get()));
    TEditionPilote edition;
    edition.Nom = u"Paul"_s;
    edition.Frequences = {u"27.145"_s};
    // The pilot is added through the document, and the selection is not touched between the two
    // groups of checks. The command and the button can therefore change only because the window
    // reacts to the document.
    TPilote* paul = document->AjoutePilote(*categorie, edition);
    ASSERT_NE(paul, nullptr);
    EXPECT_TRUE(Action(TActionId::CreerSeries).isEnabled());
    EXPECT_TRUE(main->Dock().BtCreerSeries().isVisibleTo(main.get()));

    Select(main->Tree().ItemFixe(categorie, TNoeud::Series));
    Action(TActionId::AjoutSerie).trigger();
    TSerie* serie = categorie->Series[0];
    // The new series becomes the current entry, and the round command checked next acts on it.
    ASSERT_EQ(main->Tree().currentItem(), Item(serie));
    EXPECT_FALSE(Action(TActionId::AjoutManche).isEnabled()) << "a series without pilots";
    // Again no new selection: one pilot in the series is enough to enable the round command on the
    // entry already selected.
    document->AjoutePiloteASerie(*categorie, *serie, paul->Id, 0);
    EXPECT_TRUE(Action(TActionId::AjoutManche).isEnabled());
    Action(TActionId::AjoutManche).trigger();
    EXPECT_EQ(serie->Manches.Count(), 1);
}

TEST_F(MainWindowTest, RightClickEnablesByKind)
{
    {
        // CourseAB is no use here, since its series holds Zoé; this file gives a series without
        // pilots.
        TCourse course;
        course.NouvelleCategorie()->NouvelleSerie();
        course.SaveToFile(dossier.filePath(u"vide.run"_s));
    }
    main->Fichiers().Ouvrir(dossier.filePath(u"vide.run"_s));
    TSerie* vide = Course().Categories[0]->Series[0];
    // Sends the context menu event to the viewport with both local and global positions, as the
    // system would. The menu is closed at once so that it does not stay up for the next click, and
    // the checks then read the state the click left on the actions.
    const auto clicDroit = [this](const QPoint& point) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                main->Tree().viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(main->Tree().viewport(), &event);
        main->MenuArbre().close();
    };
    // An entry under a closed parent has no rectangle on screen, so the tree is opened before a
    // position is asked for.
    main->Tree().expandAll();
    clicDroit(main->Tree().visualItemRect(Item(vide)).center());
    EXPECT_TRUE(Action(TActionId::SupprimerSerie).isEnabled());
    EXPECT_FALSE(Action(TActionId::AjoutManche).isEnabled()) << "a series without pilots";

    // Five pixels above the bottom left corner lies below the few entries of this race, so the
    // click lands on empty space.
    clicDroit(QPoint(5, main->Tree().viewport()->height() - 5));
    const QList<QAction*> toutes = main->MenuArbre().actions();
    for (QAction* action : toutes) {
        if (action->isSeparator())
            continue;
        // One comparison checks both directions: "new category" must be enabled and visible, and
        // each other action of the menu must be disabled or hidden.
        EXPECT_EQ(action->isEnabled() && action->isVisible(),
                  action == &Action(TActionId::NouvelleCategorie))
            << action->text().toStdString();
    }
}

TEST_F(MainWindowTest, DroppingPilotsOfAnotherCategoryCopiesThemWithNewIds)
{
    const QString path = dossier.filePath(u"ab.run"_s);
    CourseAB(path);
    TCategorie* a = Course().Categories[0];
    TCategorie* b = Course().Categories[1];
    TSerie* serie = b->Series[0];
    main->Tree().expandAll();
    // Starts from an empty selection, so the drag carries the pilots of A and nothing else.
    main->Tree().clearSelection();
    for (const auto& pilote : a->Pilotes)
        Item(pilote.get())->setSelected(true);
    Drop(Item(serie), Qt::NoModifier);

    ASSERT_EQ(b->Pilotes.Count(), 3);
    ASSERT_EQ(a->Pilotes.Count(), 2) << "the pilots stay in A";
    EXPECT_EQ(serie->Pilotes.size(), 3);
    // Index 0 is Zoé, who was already in B; the two copies follow at 1 and 2.
    for (int i = 1; i < 3; ++i) {
        const TPilote* copie = b->Pilotes[i];
        EXPECT_EQ(a->Pilotes.FindById(copie->Id), nullptr) << "a new Id";
        EXPECT_TRUE(serie->Pilotes.contains(QString::number(copie->Id)));
        // A series holds pilot Ids as text, and FreqIndex runs parallel to Pilotes: the same
        // position gives that pilot's frequency index, also as text. Each copy keeps its first
        // frequency, "0".
        EXPECT_EQ(serie->FreqIndex[serie->Pilotes.indexOf(QString::number(copie->Id))], u"0"_s);
        EXPECT_NE(Item(copie), nullptr);
    }
    EXPECT_EQ(ItemPilotes(b)->text(0), u"Pilotes (3)"_s);
    EXPECT_EQ(Item(serie)->text(0), serie->TreeText());
    EXPECT_TRUE(Course().Modifie());
}

TEST_F(MainWindowTest, CtrlDropOnItsOwnPilotsEntryDuplicatesThePilot)
{
    CourseAB(dossier.filePath(u"ab.run"_s));
    TCategorie* a = Course().Categories[0];
    main->Tree().expandAll();
    main->Tree().clearSelection();
    TPilote* paul = a->Pilotes[1];
    ASSERT_EQ(paul->NomPilote, u"Paul"_s) << "sorted by name";
    Item(paul)->setSelected(true);

    // Without Ctrl the drop is a move to where the pilot already is. It must not mark the race
    // modified either, or the user would be asked to save a race that did not change.
    Drop(ItemPilotes(a), Qt::NoModifier);
    EXPECT_EQ(a->Pilotes.Count(), 2) << "a move onto its own list changes nothing";
    EXPECT_FALSE(Course().Modifie());

    Drop(ItemPilotes(a), Qt::ControlModifier);
    ASSERT_EQ(a->Pilotes.Count(), 3);
    // After Anne and Paul, the copy is at index 2. It has Paul's name but an Id of its own, so the
    // two can be told apart in a series.
    const TPilote* double_ = a->Pilotes[2];
    EXPECT_EQ(double_->NomPilote, u"Paul"_s);
    EXPECT_NE(double_->Id, paul->Id);
    EXPECT_EQ(ItemPilotes(a)->text(0), u"Pilotes (3)"_s);
    EXPECT_EQ(ItemPilotes(a)->childCount(), 3);
}

TEST_F(MainWindowTest, SaveThenReopenFromRecentFilesRebuildsTheSameTree)
{
    {
        TCourse course;
        TCategorie* categorie = course.NouvelleCategorie();
        categorie->Libelle = u"Élite"_s;
        AjoutePilote(*categorie, u"Paul"_s);
        categorie->NouvelleSerie()->AjoutePilote(categorie->Pilotes[0]->Id, 0);
        categorie->Series[0]->NouvelleManche();
        // Stores the list of series as closed. TreeTexts includes the open or closed mark, so the
        // comparison at the end covers this state as well as the texts.
        categorie->Series.Deplie = false;
        course.SaveToFile(dossier.filePath(u"modele.run"_s));
    }
    main->Fichiers().Ouvrir(dossier.filePath(u"modele.run"_s));
    Renomme(Item(Course().Categories[0]), u"Élite B"_s);
    ASSERT_TRUE(Course().Modifie());
    // Taken after the rename, so the saved file has to contain the new title for the comparison to
    // hold.
    const QStringList avant = TreeTexts();

    // The chosen name has a foreign extension on purpose: "course.txt" must be saved as
    // "course.run".
    dialogs.reponses = {dossier.filePath(u"course.txt"_s)};
    ASSERT_TRUE(Action(TActionId::SauverCourse).isEnabled());
    Action(TActionId::SauverSous).trigger();
    EXPECT_EQ(Course().NomFichier(), dossier.filePath(u"course.run"_s));
    EXPECT_FALSE(Course().Modifie());

    // The race has just been saved, so starting a new one needs no answer from the notifier and
    // empties the tree.
    Action(TActionId::NouvelleCourse).trigger();
    EXPECT_EQ(main->Tree().topLevelItemCount(), 0);
    QAction* recent = RecentFile(dossier.filePath(u"course.run"_s));
    ASSERT_NE(recent, nullptr);
    recent->trigger();
    EXPECT_EQ(TreeTexts(), avant);
    EXPECT_EQ(main->windowTitle(), u"Korv - course.run"_s);
}

TEST_F(MainWindowTest, UnreadableOrVanishedFilesLeaveTheRaceAsItWas)
{
    CourseAB(dossier.filePath(u"ab.run"_s));
    const QStringList avant = TreeTexts();
    QFile abime(dossier.filePath(u"abime.run"_s));
    ASSERT_TRUE(abime.open(QIODevice::WriteOnly));
    abime.write("pas une course");
    abime.close();
    // A file that cannot be read must fail without replacing the race on screen: one error that
    // names the file, then the same tree and the same two categories.
    main->Fichiers().Ouvrir(abime.fileName());
    ASSERT_EQ(notifier.Affiches().size(), 1u);
    EXPECT_EQ(notifier.Affiches()[0].genre, TFakeNotifier::TAffiche::Genre::Erreur);
    EXPECT_TRUE(notifier.Affiches()[0].texte.contains(u"abime.run"_s))
        << notifier.Affiches()[0].texte.toStdString();
    EXPECT_EQ(TreeTexts(), avant);
    EXPECT_EQ(Course().Categories.Count(), 2);

    // Forgets the first error, so the count of one below belongs to the vanished file alone.
    notifier.Vider();
    // The file is deleted while its race is still open and its recent entry still listed; choosing
    // that entry must leave the race on screen untouched.
    ASSERT_TRUE(QFile::remove(dossier.filePath(u"ab.run"_s)));
    QAction* recent = RecentFile(dossier.filePath(u"ab.run"_s));
    ASSERT_NE(recent, nullptr);
    recent->trigger();
    ASSERT_EQ(notifier.Affiches().size(), 1u);
    EXPECT_TRUE(notifier.Affiches()[0].texte.contains(u"ab.run"_s));
    EXPECT_EQ(TreeTexts(), avant);
}

TEST_F(MainWindowTest, RaceFileLostInACutSaveIsOfferedFromItsCopy)
{
    const QString run = dossier.filePath(u"ab.run"_s);
    CourseAB(run);
    const QStringList avant = TreeTexts();
    // The save was cut between its last two renames: the new content is still the ".run.tmp".
    ASSERT_TRUE(QFile::rename(run, run + u".tmp"_s));
    QAction* recent = RecentFile(run);
    ASSERT_NE(recent, nullptr);

    // Empties the window first, so that the tree tells whether the copy was loaded: no entries
    // after "No", the former tree after "Yes".
    Action(TActionId::NouvelleCourse).trigger();
    notifier.Vider();
    // The answer is prepared before the trigger because the question is asked and answered inside
    // that call.
    notifier.Repondre(TReponse::Non);
    recent->trigger();
    ASSERT_EQ(notifier.Affiches().size(), 1u);
    EXPECT_EQ(notifier.Affiches()[0].genre, TFakeNotifier::TAffiche::Genre::Question);
    EXPECT_TRUE(notifier.Affiches()[0].texte.contains(u"ab.run.tmp"_s));
    EXPECT_EQ(main->Tree().topLevelItemCount(), 0);

    notifier.Vider();
    notifier.Repondre(TReponse::Oui);
    RecentFile(run)->trigger();
    EXPECT_EQ(notifier.Affiches().size(), 1u);
    EXPECT_EQ(TreeTexts(), avant);
    EXPECT_EQ(main->windowTitle(), u"Korv - ab.run"_s);
    // The race takes the name of the lost file and not that of the copy, and counts as modified,
    // so saving it writes "ab.run" again.
    EXPECT_EQ(Course().NomFichier(), run);
    EXPECT_TRUE(Course().Modifie());
}

// The system ended Korv while the race had unsaved changes: they were written to its recovery
// copy, which is offered when the race is opened again, until the race is saved after it.
TEST_F(MainWindowTest, FaultUnsavedChangesKeptAtTheSystemsRequestAreOfferedWhenTheRaceOpens)
{
    const QString run = dossier.filePath(u"ab.run"_s);
    CourseAB(run);
    Action(TActionId::NouvelleCategorie).trigger();
    const QStringList change = TreeTexts();
    // The copy is written beside the race under a name derived from it: "ab.run" gives
    // "ab.recovered.run".
    const QString copie = main->Fichiers().SauveCopieSecours();
    ASSERT_EQ(copie, dossier.filePath(u"ab.recovered.run"_s));
    // Stands in for the end of the program: with the flag cleared, the new race below is not held
    // up by the question about saving.
    Course().SetModified(false);
    // The race was saved a while before the system ended the program.
    {
        // setFileTime needs an open file, and ReadWrite opens it without emptying it. The race is
        // made 60 seconds older because the copy is offered when it is the newer of the two, and
        // files written in quick succession could carry the same time.
        QFile fichier(run);
        ASSERT_TRUE(fichier.open(QIODevice::ReadWrite));
        ASSERT_TRUE(fichier.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                        QFileDevice::FileModificationTime));
    }

    Action(TActionId::NouvelleCourse).trigger();
    notifier.Vider();
    notifier.Repondre(TReponse::Non);
    main->Fichiers().Ouvrir(run);
    ASSERT_EQ(notifier.Affiches().size(), 1u);
    EXPECT_TRUE(notifier.Affiches()[0].texte.contains(u"ab.recovered.run"_s));
    EXPECT_NE(TreeTexts(), change) << "No: the file as it was saved";

    Action(TActionId::NouvelleCourse).trigger();
    notifier.Vider();
    notifier.Repondre(TReponse::Oui);
    // With "Yes" the contents come from the copy and the name from the race. The race counts as
    // modified, since its own file does not hold these changes yet.
    main->Fichiers().Ouvrir(run);
    EXPECT_EQ(TreeTexts(), change);
    EXPECT_EQ(Course().NomFichier(), run);
    EXPECT_TRUE(Course().Modifie());

    // Saved since: the copy is older than the race and no longer offered.
    ASSERT_TRUE(main->Fichiers().Sauver());
    // The copy is still on disk, so the silence checked below comes from its age and not from its
    // absence.
    ASSERT_TRUE(QFile::exists(copie));
    Action(TActionId::NouvelleCourse).trigger();
    notifier.Vider();
    main->Fichiers().Ouvrir(run);
    EXPECT_TRUE(notifier.Affiches().empty());
    EXPECT_EQ(TreeTexts(), change);
}

// The folder the program runs in, put back when the test ends.
class TDossierCourant
{
public:
    explicit TDossierCourant(const QString& dossier)
    {
        // The folder is created when needed, since setCurrent fails on one that does not exist.
        // avant_ has been initialised before this body runs and so still holds the former folder.
        QDir().mkpath(dossier);
        QDir::setCurrent(dossier);
    }
    ~TDossierCourant() { QDir::setCurrent(avant_); }
    // Not copyable: each copy would set the folder back again when destroyed, perhaps after
    // another change of folder.
    TDossierCourant(const TDossierCourant&) = delete;
    TDossierCourant& operator=(const TDossierCourant&) = delete;

private:
    QString avant_ = QDir::currentPath();
};

// "korv soir.run" started in the club's folder: the recent entry is the whole path, so the
// file opens from the menu wherever the program runs later; once the file is gone the entry is
// offered for removal.
TEST_F(MainWindowTest, ARecentFileOpensFromAnotherWorkingFolderAndAMissingOneCanBeTakenOff)
{
    QDir(dossier.path()).mkpath(u"club"_s);
    // Made canonical because it is compared as text with paths the program works out itself, and a
    // temporary folder may be reached through a symbolic link.
    const QString soir = CheminCanonique(dossier.filePath(u"club/soir.run"_s));
    {
        TCourse course;
        course.NouvelleCategorie()->Libelle = u"Mini-Z"_s;
        course.SaveToFile(soir);
    }
    {
        const TDossierCourant club(dossier.filePath(u"club"_s));
        // A bare file name, which is resolved against the club's folder. That folder is current in
        // this block alone, so the name would not be enough to find the file later.
        main->Fichiers().OuvrirFichier(u"soir.run"_s);
    }
    EXPECT_EQ(Course().NomFichier(), soir);
    EXPECT_EQ(reg->ReadLastFiles(), QStringList{soir});
    ASSERT_NE(RecentFile(soir), nullptr);

    Action(TActionId::NouvelleCourse).trigger();
    ASSERT_EQ(main->Tree().topLevelItemCount(), 0);
    {
        const TDossierCourant ailleurs(dossier.filePath(u"ailleurs"_s));
        // The current folder is now a different one, without a "soir.run" in it: the entry opens
        // because it holds the whole path.
        RecentFile(soir)->trigger();
        EXPECT_TRUE(notifier.Affiches().empty());
        ASSERT_EQ(main->Tree().topLevelItemCount(), 1);
        EXPECT_EQ(main->windowTitle(), u"Korv - soir.run"_s);

        // Gone: the user is asked; "No" keeps the entry, "Yes" takes it off the menu for good.
        Action(TActionId::NouvelleCourse).trigger();
        ASSERT_TRUE(QFile::remove(soir));
        notifier.Repondre(TReponse::Non);
        RecentFile(soir)->trigger();
        ASSERT_EQ(notifier.Affiches().size(), 1u);
        EXPECT_EQ(notifier.Affiches()[0].genre, TFakeNotifier::TAffiche::Genre::Question);
        EXPECT_TRUE(notifier.Affiches()[0].texte.contains(soir));
        ASSERT_NE(RecentFile(soir), nullptr);
        notifier.Repondre(TReponse::Oui);
        RecentFile(soir)->trigger();
        // "Yes" has to act in two places, the menu and the stored list read back through the key.
        EXPECT_EQ(RecentFile(soir), nullptr);
        EXPECT_TRUE(reg->ReadLastFiles().isEmpty());
        // Writing the recent files out again must not bring the entry back, which shows that the
        // list in memory has lost it too.
        main->Fichiers().EnregistreFichiersRecents();
        EXPECT_TRUE(reg->ReadLastFiles().isEmpty());
    }
}

// A name that is a wildcard pattern, or nothing but an extension, is never written.
TEST_F(MainWindowTest, SaveAsRefusesAWildcardName)
{
    // Makes the race modified, so that a refused save can be told from one that was carried out:
    // the flag must still be set after each name.
    Action(TActionId::NouvelleCategorie).trigger();
    for (const QString& nom : {u"*.run"_s, u"course?.run"_s, u".run"_s}) {
        notifier.Vider();
        dialogs.reponses = {dossier.filePath(nom)};
        EXPECT_FALSE(main->Fichiers().SauverSous()) << nom.toStdString();
        ASSERT_EQ(notifier.Affiches().size(), 1u);
        EXPECT_EQ(notifier.Affiches()[0].genre, TFakeNotifier::TAffiche::Genre::Erreur);
        EXPECT_TRUE(Course().Modifie());
    }
    // The folder must hold no file at all after the three refusals, not even a temporary one.
    EXPECT_TRUE(QDir(dossier.path()).entryList(QDir::Files).isEmpty());
}

// What the real save dialog shows and writes, in English: it starts in the race's folder with the
// race's name, its filter in English; a name typed without extension gets ".run"; a new race
// proposes "Race" and the day's date, which is written as it is.
TEST_F(MainWindowTest, SaveAsDialogStartsAtTheRaceWithItsNameAndAddsTheExtension)
{
    Lang().SetDossier(QString::fromUtf8(KORV_LANGUAGE_DIR));
    // The window is rebuilt over the real Qt dialogs, because the scripted ones return a path
    // without showing anything that could be checked.
    TQtFileDialogs vrais;
    // Destroys the old window before the new one is made. Assigning directly would build the
    // second while the first still used the same document and key.
    main.reset();
    main = std::make_unique<TFMain>(*document, *reg, notifier, vrais);
    main->show();
    Action(TActionId::LangUs).trigger();
    QDir(dossier.path()).mkpath(u"club"_s);
    const QString club = CheminCanonique(dossier.filePath(u"club"_s));
    CourseAB(club + u"/ab.run"_s);

    // What the dialog proposed on opening, read before anything is typed into it.
    struct TVu
    {
        QString dossier, nom, filtre;
    };
    // Answers the next file dialog as a user does: the name typed over the one proposed, or
    // the proposed one kept, then Enter.
    const auto repond = [](TVu& vu, const QString& tape) {
        // The dialog holds its caller in an event loop of its own, so the answer is queued
        // beforehand and runs inside that loop. vu is captured by reference and has to outlive the
        // command; tape is copied, because the argument may be a temporary that is gone by then.
        QTimer::singleShot(0, [&vu, tape] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                ADD_FAILURE() << "no file dialog";
                return;
            }
            // These are the object names inside Qt's own file dialog; a native dialog would not
            // have these widgets.
            auto* nom = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
            auto* types = dialog->findChild<QComboBox*>(u"fileTypeCombo"_s);
            if (nom == nullptr || types == nullptr) {
                ADD_FAILURE() << "not the dialog's own widgets";
                // Closing the dialog ends its loop. Without this, the command that opened it would
                // not return and the test would hang after reporting the failure.
                dialog->reject();
                return;
            }
            vu = {CheminCanonique(dialog->directory().absolutePath()), nom->text(),
                  types->currentText()};
            // The user types in the name field, which has the focus.
            dialog->activateWindow();
            nom->setFocus();
            // Activation and focus arrive as events, so they are processed before the first key is
            // sent.
            QCoreApplication::processEvents();
            EXPECT_TRUE(nom->hasFocus());
            if (!tape.isEmpty()) {
                nom->selectAll();
                QTest::keyClicks(nom, tape);
            }
            // A question (a file to replace) would hold the test: it is a failure.
            QTimer::singleShot(3000, [] {
                // The Return key sent below may open a message box that waits in a loop of its
                // own; this timer still fires there and dismisses it. When no message box is up,
                // it does nothing.
                if (auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    ADD_FAILURE() << "asked: " << boite->text().toStdString();
                    boite->reject();
                }
            });
            QTest::keyClick(nom, Qt::Key_Return);
            // Still open after Return means that the name was refused; the dialog is closed so
            // that the waiting command can return.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog did not take " << nom->text().toStdString();
                dialog->reject();
            }
        });
    };

    TVu vu;
    // The name typed without extension must end up as "night.run", while the dialog proposes the
    // race's own name without its extension, "ab".
    repond(vu, u"night"_s);
    Action(TActionId::SauverSous).trigger();
    EXPECT_EQ(vu.dossier, club);
    EXPECT_EQ(vu.nom, u"ab"_s);
    EXPECT_EQ(vu.filtre, u"Korv races (*.run)"_s);
    EXPECT_EQ(Course().NomFichier(), club + u"/night.run"_s);
    EXPECT_TRUE(QFile::exists(club + u"/night.run"_s));
    ASSERT_NE(RecentFile(club + u"/night.run"_s), nullptr);

    // The race was just saved as "night.run", so no question comes first; the new race has no file
    // name, which makes the dialog propose one.
    Action(TActionId::NouvelleCourse).trigger();
    Action(TActionId::NouvelleCategorie).trigger();
    QCoreApplication::processEvents();
    // An empty text means that the proposed name is accepted as it stands.
    repond(vu, QString());
    Action(TActionId::SauverSous).trigger();
    const QString propose = u"Race "_s + QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    EXPECT_EQ(vu.dossier, club) << "the folder chosen last";
    EXPECT_EQ(vu.nom, propose);
    EXPECT_TRUE(QFile::exists(club + u'/' + propose + u".run"_s));
    // The whole folder is compared, so a stray file left by one of the saves would show. QDir
    // sorts names without regard to case by default, which puts "Race" after "night".
    EXPECT_EQ(QDir(club).entryList({u"*.run"_s}, QDir::Files),
              (QStringList{u"ab.run"_s, u"night.run"_s, propose + u".run"_s}));
}

TEST_F(MainWindowTest, DeletingARoundIsAskedAboutAtClosingAndCancelKeepsEverything)
{
    CourseAB(dossier.filePath(u"ab.run"_s));
    TSerie* serie = Course().Categories[1]->Series[0];
    // The round is added behind the document's back, so the race is saved and opened again; the
    // deletion is then the first change the window knows of.
    serie->NouvelleManche();
    Course().SaveToFile(Course().NomFichier());
    main->Fichiers().Ouvrir(Course().NomFichier());
    main->Tree().expandAll();
    // Opening the file has replaced the contents of the race, so the earlier pointer no longer
    // refers to a series of it.
    serie = Course().Categories[1]->Series[0];
    Select(Item(serie->Manches[0]));
    Action(TActionId::SupprimerManche).trigger();
    EXPECT_EQ(serie->Manches.Count(), 0);
    EXPECT_TRUE(Course().Modifie());

    // The writes are counted before closing. No answer is prepared, so the question about saving
    // counts as cancelled, and an equal count afterwards shows that an abandoned close leaves the
    // settings alone.
    const std::size_t ecritures = store->Writes().size();
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    ASSERT_EQ(notifier.Textes(), QStringList{u"Voulez-vous enregistrer ?"_s});
    EXPECT_EQ(store->Writes().size(), ecritures) << "nothing written to the store";
    EXPECT_TRUE(Course().Modifie());
}

TEST_F(MainWindowTest, UndoPutsADeletedSeriesBackAndTheEditMenuNamesWhatItTakesBack)
{
    CourseAB(dossier.filePath(u"ab.run"_s));
    TCategorie* b = Course().Categories[1];
    TSerie* premiere = b->Series[0];
    document->NouvelleManche(*b, *premiere)->Terminee = true;
    // A second series gives the first one a place to come back to: an undo that merely added it at
    // the end would put it at index 1 and fail.
    document->NouvelleSerie(*b);
    main->Tree().expandAll();
    const QString arbre = Arbre();
    // Shortcuts reach a window only while it is active, and the keys sent below depend on that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));

    // A series holding a finished round is asked about; No keeps it.
    Select(Item(premiere));
    notifier.Vider();
    notifier.Repondre(TReponse::Non);
    Action(TActionId::SupprimerSerie).trigger();
    EXPECT_EQ(notifier.Textes(),
              QStringList{u"La série « Qualif N°1 » contient 1 manche terminée. La supprimer ?"_s});
    EXPECT_EQ(Arbre(), arbre);

    notifier.Repondre(TReponse::Oui);
    Action(TActionId::SupprimerSerie).trigger();
    EXPECT_EQ(b->Series.Count(), 1);
    // The deleted series is taken out of the tree but not destroyed, since undo puts the same
    // object back; its address can therefore still be used to look for its entry.
    EXPECT_EQ(Item(premiere), nullptr);
    EXPECT_EQ(Action(TActionId::Annuler).text(), u"Annuler Supprimer la série"_s);
    EXPECT_TRUE(Action(TActionId::Annuler).isEnabled());
    EXPECT_FALSE(Action(TActionId::Retablir).isEnabled());

    QTest::keyClick(main.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(b->Series[0], premiere) << "the same series, first again";
    EXPECT_EQ(Arbre(), arbre) << "back in the tree at its place, with its round";
    EXPECT_EQ(Action(TActionId::Retablir).text(), u"Rétablir Supprimer la série"_s);
    EXPECT_TRUE(Course().Modifie());

    QTest::keyClick(main.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Item(premiere), nullptr);
    // The second key for Redo. Ctrl+Y has already made the deletion again, so there is nothing
    // left to redo and the count must stay at one.
    QTest::keyClick(main.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(b->Series.Count(), 1) << "nothing left to make again";
    QTest::keyClick(main.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Arbre(), arbre);
}

TEST_F(MainWindowTest, ThePilotsOfAnUndoneDeletionComeBackInTheirOrder)
{
    CourseAB(dossier.filePath(u"ab.run"_s));
    TCategorie* a = Course().Categories[0];
    // Gives A a third pilot, so that the one deleted stands in the middle: Anne, Paul, Zoé. If
    // undo put Paul back at the end, a test with two pilots would not notice.
    document->AjoutePilote(*a, [] {
        TEditionPilote edition = EditionVide();
        edition.Nom = u"Zoé"_s;
        return edition;
    }());
    main->Tree().expandAll();
    const QString arbre = Arbre();
    TPilote* milieu = a->Pilotes[1];
    Select(Item(milieu));
    Action(TActionId::SupprimerPilote).trigger();
    ASSERT_EQ(a->Pilotes.Count(), 2);
    Action(TActionId::Annuler).trigger();
    // The same object is back at index 1, not a copy of it, so series that refer to the pilot's Id
    // still find him.
    EXPECT_EQ(a->Pilotes[1], milieu);
    EXPECT_EQ(Arbre(), arbre);
}

TEST_F(MainWindowTest, CancellingTheSaveDialogAfterYesCancelsTheCommand)
{
    Action(TActionId::NouvelleCategorie).trigger();
    // "Yes" to saving leads on to the save dialog, because this race has no file yet. No path is
    // scripted, so the dialog counts as cancelled, and that has to cancel the close as well.
    notifier.Repondre(TReponse::Oui);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(dialogs.enregistrements, 1);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(Course().Modifie());

    // The same two steps behind another command: the new race must not replace the current one
    // when its save was abandoned.
    notifier.Repondre(TReponse::Oui);
    Action(TActionId::NouvelleCourse).trigger();
    EXPECT_EQ(Course().Categories.Count(), 1) << "the race was not thrown away";
}

TEST_F(MainWindowTest, AFailedSaveShowsTheErrorKeepsTheRaceModifiedAndCancelsClosing)
{
    Action(TActionId::NouvelleCategorie).trigger();
    // The folder "supprime" does not exist, so writing there fails after the user has already said
    // yes.
    const QString disparu = dossier.filePath(u"supprime/course.run"_s);
    dialogs.reponses = {disparu};
    notifier.Repondre(TReponse::Oui);
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(Course().Modifie());
    // The question about saving comes first and the error second, hence index 1 below.
    ASSERT_EQ(notifier.Affiches().size(), 2u);
    EXPECT_EQ(notifier.Affiches()[1].genre, TFakeNotifier::TAffiche::Genre::Erreur);
    EXPECT_FALSE(QFile::exists(disparu));

    // The user can then save elsewhere.
    dialogs.reponses = {dossier.filePath(u"ailleurs.run"_s)};
    EXPECT_TRUE(main->Fichiers().SauverSous());
    EXPECT_FALSE(Course().Modifie());
    // The race is saved by now, so closing succeeds without another prepared answer.
    EXPECT_TRUE(main->close());
}

TEST_F(MainWindowTest, WithAutomaticSavingDeletingASeriesRewritesTheFileAtOnce)
{
    const QString path = dossier.filePath(u"ab.run"_s);
    CourseAB(path);
    Course().AutoSave = true;
    QFile fichier(path);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    // The exact bytes before the deletion, to be compared with the backup the automatic save
    // leaves behind.
    const QByteArray avant = fichier.readAll();
    fichier.close();
    main->Tree().expandAll();
    Select(Item(Course().Categories[1]->Series[0]));
    Action(TActionId::SupprimerSerie).trigger();

    EXPECT_FALSE(Course().Modifie());
    QFile bak(dossier.filePath(u"ab.bak"_s));
    ASSERT_TRUE(bak.open(QIODevice::ReadOnly));
    // The automatic save keeps the former file as "ab.bak", byte for byte.
    EXPECT_EQ(bak.readAll(), avant);
    // Read into a separate race, so the check bears on what was written to disk and not on what is
    // in memory.
    TCourse relue;
    relue.LoadFromFile(path);
    EXPECT_EQ(relue.Categories[1]->Series.Count(), 0);
}

TEST_F(MainWindowTest, DockedWindowsShowTheirEntryAndLeaveWhenItIsDeleted)
{
    auto* vueSerie = new TFakeDockPage; // owned by the panel
    main->Dock().AjoutePage(TNoeud::Serie, vueSerie);
    EXPECT_FALSE(Action(TActionId::Print).isEnabled()) << "nothing to print yet";
    CourseAB(dossier.filePath(u"ab.run"_s));
    main->Tree().expandAll();
    TSerie* serie = Course().Categories[1]->Series[0];
    Select(Item(serie));
    // One showing in all: opening the race and expanding the tree did not call the page, selecting
    // its series did.
    ASSERT_EQ(vueSerie->montrees.size(), 1u);
    EXPECT_EQ(vueSerie->montrees[0].serie, serie);
    EXPECT_EQ(vueSerie->montrees[0].categorie, Course().Categories[1]);
    EXPECT_EQ(main->Dock().PageVisible(), vueSerie);
    EXPECT_TRUE(vueSerie->isVisible());
    EXPECT_TRUE(Action(TActionId::Print).isEnabled());

    // An edit the page stores at closing is a change of the race, asked about.
    vueSerie->surStockage = [this, serie] {
        document->RenommerSerie(*Course().Categories[1], *serie, u"Finale"_s);
    };
    // Closing first has the page store its edit, which renames the series, and only then looks at
    // whether the race is modified. In the other order the rename would be lost without a
    // question. No answer is prepared, so the close is cancelled.
    EXPECT_FALSE(main->close());
    EXPECT_EQ(vueSerie->stockages, 1);
    EXPECT_TRUE(Course().Modifie());
    EXPECT_EQ(Item(serie)->text(0), u"Finale (1)"_s);
    // Removes the hook, so that later calls are counted without renaming the series again.
    vueSerie->surStockage = nullptr;

    Select(Item(Course().Categories[1]));
    // Moving to another entry stores the page too: once at the attempt to close, and now a second
    // time.
    EXPECT_EQ(vueSerie->stockages, 2);
    EXPECT_EQ(main->Dock().PageVisible(), nullptr) << "a category shows the title picture";
    EXPECT_FALSE(Action(TActionId::Print).isEnabled());

    // Deleting the series shown takes its window away without storing into it.
    Select(Item(serie));
    Action(TActionId::SupprimerSerie).trigger();
    EXPECT_EQ(main->Dock().PageVisible(), nullptr);
    EXPECT_EQ(vueSerie->stockages, 2) << "nothing stored into a deleted series";
    EXPECT_EQ(Course().Categories[1]->Series.Count(), 0);
    EXPECT_EQ(main->Tree().currentItem(), nullptr);
}

TEST_F(MainWindowTest, WhileAHeatRunsTheRoundIsKeptAndClosingAsksToStopItFirst)
{
    // This clock moves on only through Advance, so what the session counts does not depend on how
    // fast the test runs.
    TFakeClock clock;
    TFakeSoundPlayer sound;
    THeatSession session(*document, clock, sound, notifier);
    // The session is local to the test while the window belongs to the fixture and outlives it,
    // which is why the link is cut at the end.
    main->SetSession(&session);
    // Both tools get a command that does nothing, so the tests below look at their state without
    // opening a window.
    for (const auto outil : {TFMain::TOutil::Training, TFMain::TOutil::BankPilote})
        main->SetOutil(outil, [] {});
    CourseAB(dossier.filePath(u"ab.run"_s));
    main->Tree().expandAll();
    TCategorie* b = Course().Categories[1];
    TSerie* serie = b->Series[0];
    Select(Item(serie));
    Action(TActionId::AjoutManche).trigger();
    ASSERT_EQ(serie->Manches.Count(), 1);
    TManche* manche = serie->Manches[0];
    EXPECT_EQ(main->Tree().currentItem(), Item(manche));
    // The new round is selected in the tree and handed to the engine as well, so the session can
    // be started without opening the round by hand.
    EXPECT_EQ(session.Engine().Manche(), manche) << "a new round is opened in the heat";

    ASSERT_TRUE(session.Demarre());
    EXPECT_FALSE(Action(TActionId::Training).isEnabled()) << "training takes the LapZ link";
    EXPECT_FALSE(Action(TActionId::NouvelleCourse).isEnabled());
    // The bank and the deletions open windows the program waits on: not while the heat runs.
    EXPECT_FALSE(Action(TActionId::BankPilote).isEnabled());
    EXPECT_EQ(Action(TActionId::BankPilote).toolTip(), TexteIndisponiblePendantManche());
    clock.Advance(86400);
    session.Bouton(0);
    notifier.Vider();
    Select(Item(manche));
    EXPECT_FALSE(Action(TActionId::SupprimerManche).isEnabled());
    // Triggering a disabled action has no effect: the round stays and nothing is asked.
    Action(TActionId::SupprimerManche).trigger();
    EXPECT_EQ(serie->Manches.Count(), 1);
    EXPECT_TRUE(notifier.Textes().isEmpty());

    const QString arreter = u"Une manche est en cours. Voulez-vous l'arrêter ?"_s;
    notifier.Vider();
    notifier.Repondre(TReponse::Non);
    // Stopping the heat is asked about before saving, and "No" ends the attempt there, so this is
    // the one question shown.
    EXPECT_FALSE(main->close()) << "the heat goes on";
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(session.Running());
    EXPECT_FALSE(manche->Terminee);
    EXPECT_EQ(notifier.Textes(), QStringList{arreter}) << "nothing else asked";
    clock.Advance(10000);
    session.Bouton(0);
    // Two presses of button 0, one before the refused close and one after it, make 2 laps: the
    // refusal did not disturb the counting.
    EXPECT_EQ(manche->Tours[0], 2) << "it still counts";

    notifier.Vider();
    // One answer is prepared for two questions. "Yes" stops the heat; the question about saving
    // then finds no answer and counts as cancelled, so the window stays open with the heat ended
    // and its laps kept.
    notifier.Repondre(TReponse::Oui);
    EXPECT_FALSE(main->close()) << "the save question is cancelled";
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(document->HeatRunning());
    EXPECT_TRUE(manche->Terminee);
    EXPECT_EQ(manche->Tours[0], 2) << "the laps stay in the round";
    EXPECT_EQ(notifier.Textes(), (QStringList{arreter, u"Voulez-vous enregistrer ?"_s}));
    EXPECT_TRUE(Action(TActionId::Training).isEnabled());
    EXPECT_TRUE(Action(TActionId::BankPilote).isEnabled());
    EXPECT_NE(Action(TActionId::BankPilote).toolTip(), TexteIndisponiblePendantManche());
    EXPECT_TRUE(Action(TActionId::SupprimerManche).isEnabled());

    // Stopped, the heat is not asked about again.
    notifier.Vider();
    // "No" to saving lets the window close and gives up the changes, unlike a cancelled question,
    // which keeps it open.
    notifier.Repondre(TReponse::Non);
    EXPECT_TRUE(main->close());
    EXPECT_EQ(notifier.Textes(), QStringList{u"Voulez-vous enregistrer ?"_s});
    // Cuts the link before the session, a local of this test, is destroyed; the window lives on
    // until the fixture ends.
    main->SetSession(nullptr);
}

TEST_F(MainWindowTest, LanguageButtonsTranslateTheWindowAndTheTree)
{
    // The window already exists when the language folder is set, so the buttons have to translate
    // texts that are on screen and not just those made later.
    Lang().SetDossier(QString::fromUtf8(KORV_LANGUAGE_DIR));
    CourseAB(dossier.filePath(u"ab.run"_s));
    Action(TActionId::LangUs).trigger();
    EXPECT_TRUE(notifier.Affiches().empty());
    EXPECT_EQ(Action(TActionId::NouvelleCategorie).text(), u"New category"_s);
    EXPECT_EQ(Action(TActionId::NouvelleCategorie).toolTip(), u"New category"_s);
    EXPECT_EQ(Action(TActionId::Print).text(), u"Print"_s);
    EXPECT_EQ(Action(TActionId::Print).toolTip(), u"Print"_s);
    EXPECT_EQ(Action(TActionId::BankPilote).text(), u"Edit the pilot bank"_s);
    EXPECT_EQ(main->Dock().PanelGiroZ().text(), u"Looking for the GiroZ system..."_s);
    EXPECT_EQ(main->MenuFichier().title(), u"File"_s);
    // The tree is translated too, and the count survives: "Pilotes (2)" becomes "Pilots (2)".
    EXPECT_EQ(ItemPilotes(Course().Categories[0])->text(0), u"Pilots (2)"_s);
    Action(TActionId::LangEs).trigger();
    EXPECT_EQ(Action(TActionId::NouvelleCategorie).text(), u"Nueva categoría"_s);
    // The second switch goes from English to Spanish, which shows that texts can be translated
    // again after a first change. Child 3 is the ranking, the last of a category's four fixed
    // entries.
    EXPECT_EQ(Item(Course().Categories[0])->child(3)->text(0), u"Clasificación"_s);
}

// The file commands show their usual shortcuts in the "File" menu; Redo answers both of its
// usual keys; the last menu is the help menu, named in each language.
TEST_F(MainWindowTest, TheFileMenuShowsItsShortcutsAndTheHelpMenuIsNamed)
{
    const std::pair<TActionId, QKeySequence> raccourcis[] = {
        {TActionId::NouvelleCourse, QKeySequence(u"Ctrl+N"_s)},
        {TActionId::ChargerCourse, QKeySequence(u"Ctrl+O"_s)},
        {TActionId::SauverCourse, QKeySequence(u"Ctrl+S"_s)},
        {TActionId::SauverSous, QKeySequence(u"Ctrl+Shift+S"_s)},
        {TActionId::Print, QKeySequence(u"Ctrl+P"_s)},
    };
    const QList<QAction*> fichier = main->MenuFichier().actions();
    for (const auto& [id, touches] : raccourcis) {
        EXPECT_EQ(Action(id).shortcut(), touches) << Action(id).text().toStdString();
        EXPECT_TRUE(fichier.contains(&Action(id))) << Action(id).text().toStdString();
    }
    EXPECT_TRUE(Action(TActionId::Retablir).shortcuts().contains(QKeySequence(u"Ctrl+Y"_s)));
    EXPECT_TRUE(Action(TActionId::Retablir).shortcuts().contains(QKeySequence(u"Ctrl+Shift+Z"_s)));

    // Ctrl+N from the keyboard starts a new race.
    Action(TActionId::NouvelleCategorie).trigger();
    // The category is there to be seen vanishing; clearing the flag keeps the question about
    // saving from stopping the shortcut.
    Course().SetModified(false);
    QApplication::setActiveWindow(main.get());
    QTest::keyClick(main.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(Course().Categories.Count(), 0);

    Lang().SetDossier(QString::fromUtf8(KORV_LANGUAGE_DIR));
    const QMenu* aide = main->menuBar()->actions().constLast()->menu();
    ASSERT_NE(aide, nullptr);
    QList<QAction*> entrees;
    for (QAction* entree : aide->actions())
        if (!entree->isSeparator())
            entrees << entree;
    // The entries are compared by address and in order, so the help menu must hold the very
    // actions that Action() returns, with separators left out.
    EXPECT_EQ(entrees, (QList{&Action(TActionId::Guide), &Action(TActionId::Demo),
                              &Action(TActionId::About)}));
    // Nombre is used here as "press no button": the first pass checks the French title the window
    // starts with, the next two switch language first.
    for (const auto& [bouton, titre] :
         {std::pair{TActionId::Nombre, u"Aide"_s}, std::pair{TActionId::LangUs, u"Help"_s},
          std::pair{TActionId::LangEs, u"Ayuda"_s}}) {
        if (bouton != TActionId::Nombre)
            Action(bouton).trigger();
        EXPECT_EQ(aide->title(), titre);
    }
}

// At the default 1024 x 700 no toolbar action hides behind the chevron, in any language, and the
// texts stay beside their icons where they fit; narrower, icons stand for the longest texts.
TEST_F(MainWindowTest, TheToolbarShowsEveryActionAtTheDefaultSizeInEachLanguage)
{
    Lang().SetDossier(QString::fromUtf8(KORV_LANGUAGE_DIR));
    // The window takes its icons from the shipped files as it is built.
    SetDossierProgramme(QString::fromUtf8(KORV_DATA_DIR));
    main.reset();
    main = std::make_unique<TFMain>(*document, *reg, notifier, dialogs);
    // The folder is global and needed just while the window loads its icons, so it is put back at
    // once.
    SetDossierProgramme(QCoreApplication::applicationDirPath());
    main->show();
    auto& barre = *main->findChild<QToolBar*>(u"ToolBar"_s);
    // Sets the width, reports each cut text and each hidden button as a failure, and returns how
    // many buttons still show their text beside the icon.
    const auto montreTout = [&](int largeur, const char* langue) {
        main->resize(largeur, 700);
        // The toolbar is laid out again in response to events, so these are handled before
        // anything is measured.
        QCoreApplication::processEvents();
        for (const TTexteCoupe& coupe : TextesCoupes(barre))
            ADD_FAILURE() << langue << " at " << largeur << ": " << coupe.widget.toStdString()
                          << " " << coupe.texte.toStdString();
        int avecTexte = 0;
        for (QAction* action : barre.actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            // Widgets in the bar that are not tool buttons are skipped. A button that does not fit
            // is hidden behind the chevron, so its visibility tells whether it has its place in
            // the bar.
            const auto* bouton = qobject_cast<QToolButton*>(barre.widgetForAction(action));
            if (bouton == nullptr)
                continue;
            EXPECT_TRUE(bouton->isVisible()) << langue << ": " << action->text().toStdString();
            avecTexte += bouton->toolButtonStyle() != Qt::ToolButtonIconOnly ? 1 : 0;
        }
        return avecTexte;
    };
    for (const auto& [bouton, langue] :
         {std::pair{TActionId::Nombre, "French"}, std::pair{TActionId::LangUs, "English"},
          std::pair{TActionId::LangEs, "Spanish"}}) {
        // As in the help menu test, Nombre stands for the starting language and no action is
        // triggered for it.
        if (bouton != TActionId::Nombre)
            Action(bouton).trigger();
        const int textesLarges = montreTout(1024, langue);
        EXPECT_GE(textesLarges, 6) << langue;
        // The narrow bar must show fewer texts than the wide one, and the same call checks that it
        // does so without hiding a button or cutting a text.
        EXPECT_LT(montreTout(700, langue), textesLarges) << langue;
    }
}

// With a single monitor the public screen has nowhere to go: its entries stay disabled and the
// screen never shows over the organiser's window.
TEST_F(MainWindowTest, OneMonitorLeavesTheSecondScreenEntriesDisabled)
{
    // The rest of the test holds for a single screen, so it stops here if the platform offers
    // more.
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    EXPECT_FALSE(Action(TActionId::DoubleEcran).isEnabled());
    for (const TActionId id : {TActionId::CheckSerie, TActionId::CheckCourse}) {
        EXPECT_FALSE(Action(id).isEnabled());
        // A disabled action ignores the trigger, so a checkable one must not end up checked
        // either.
        Action(id).trigger();
        EXPECT_FALSE(Action(id).isChecked());
    }
    EXPECT_FALSE(main->FrmDoubleEcran().isVisible());
    // Called directly, past the disabled entries: the screen itself has to refuse, returning false
    // and staying hidden.
    EXPECT_FALSE(main->FrmDoubleEcran().Montre());
    EXPECT_FALSE(main->FrmDoubleEcran().isVisible());
}

} // namespace
