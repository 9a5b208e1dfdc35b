#include "fakes/FakeNotifier.h"
#include "fakes/RecordingRegBackend.h"
#include "fakes/TestGlobals.h"
#include "model/UCourse.h"
#include "support/Reg_.h"
#include "support/ULang.h"
#include "support/USettings.h"
#include "windows/Main.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

using namespace Qt::StringLiterals;

namespace {

// Answers the file dialogs from a script; an empty answer is a cancelled dialog.
class TScriptedDialogs : public TFileDialogs
{
public:
    QString Ouvrir(QWidget*, const QString&) override { return Suivante(); }
    QString Enregistrer(QWidget*, const QString&) override
    {
        ++enregistrements;
        return Suivante();
    }
    std::deque<QString> reponses;
    int enregistrements = 0;

private:
    QString Suivante()
    {
        if (reponses.empty())
            return {};
        QString reponse = reponses.front();
        reponses.pop_front();
        return reponse;
    }
};

// A docked window standing in for those of later issues.
class TFakeDockView : public TDockView
{
public:
    QWidget& Widget() override { return widget; }
    void MontrePour(const TCibleDock& cible) override { montrees.push_back(cible); }
    void StockeEdition() override
    {
        ++stockages;
        if (surStockage)
            surStockage();
    }
    std::function<void()> surStockage;
    QWidget widget;
    std::vector<TCibleDock> montrees;
    int stockages = 0;
};

class MainWindowTest : public testing::Test
{
protected:
    MainWindowTest()
    {
        ResetGlobals();
        auto backend = std::make_unique<TRecordingRegBackend>();
        store = backend.get();
        reg = std::make_unique<TRegKey>(u"Software\\Korv\\"_s, std::move(backend));
        main = std::make_unique<TFMain>(*reg, notifier, dialogs);
        main->show();
    }
    ~MainWindowTest() override
    {
        main.reset();
        ResetGlobals();
    }

    QTreeWidgetItem* Item(const void* donnee) const { return main->ItemDe(donnee); }
    // The entry of the "Fichier" menu that opens that recent file, or null.
    QAction* RecentFile(const QString& path) const
    {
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
        main->Tree().editItem(item);
        Valide(texte);
    }
    // Types the text into the open editor of the tree and presses Enter.
    void Valide(const QString& texte)
    {
        QLineEdit* editeur = nullptr;
        for (QLineEdit* ouvert : main->Tree().viewport()->findChildren<QLineEdit*>())
            if (ouvert->isVisible())
                editeur = ouvert;
        ASSERT_NE(editeur, nullptr);
        editeur->selectAll();
        QTest::keyClicks(editeur, texte);
        QTest::keyClick(editeur, Qt::Key_Return);
        QCoreApplication::processEvents(); // the edit is committed after the key
    }
    void Drop(QTreeWidgetItem* cible, Qt::KeyboardModifiers modifiers)
    {
        QMimeData mime;
        mime.setData(TRaceTree::FormatPilotes(), "2");
        const QPoint point = main->Tree().visualItemRect(cible).center();
        const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
        QDragEnterEvent entree(point, actions, &mime, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(main->Tree().viewport(), &entree);
        QDragMoveEvent survol(point, actions, &mime, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(main->Tree().viewport(), &survol);
        ASSERT_TRUE(survol.isAccepted());
        QDropEvent depot(QPointF(point), actions, &mime, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(main->Tree().viewport(), &depot);
    }
    TPilote* AjoutePilote(TCategorie& categorie, const QString& nom)
    {
        auto pilote = std::make_unique<TPilote>();
        pilote->NomPilote = nom;
        pilote->Frequences = {u"27.145"_s};
        return categorie.Pilotes.Get(categorie.Pilotes.Add(std::move(pilote)));
    }
    // A race with category A (pilots Paul, Anne) and B (pilot Zoé, one series), shown.
    void CourseAB(const QString& path)
    {
        TCourse course;
        TCategorie* a = course.NouvelleCategorie();
        a->Libelle = u"A"_s;
        AjoutePilote(*a, u"Paul"_s);
        AjoutePilote(*a, u"Anne"_s);
        TCategorie* b = course.NouvelleCategorie();
        b->Libelle = u"B"_s;
        b->NouvelleSerie()->AjoutePilote(AjoutePilote(*b, u"Zoé"_s)->Id, 0);
        course.SaveToFile(path);
        main->OpenRaceFile(path);
    }
    QStringList TreeTexts() const
    {
        QStringList textes;
        for (QTreeWidgetItemIterator it(&main->Tree()); *it != nullptr; ++it)
            textes << QString(u"%1%2 %3"_s)
                          .arg(QString(NiveauDe(TFMain::NoeudDe(*it)), u' '), (*it)->text(0),
                               (*it)->isExpanded() ? u"+"_s : u"-"_s);
        return textes;
    }

    QTemporaryDir dossier;
    TFakeNotifier notifier;
    TScriptedDialogs dialogs;
    TRecordingRegBackend* store = nullptr;
    std::unique_ptr<TRegKey> reg;
    std::unique_ptr<TFMain> main;
};

TEST_F(MainWindowTest, NewCategoryIsEditedInPlaceAndRenamed)
{
    main->ActionNouvelleCategorie->trigger();
    ASSERT_EQ(main->Course().Categories.Count(), 1);
    TCategorie* categorie = main->Course().Categories[0];
    QTreeWidgetItem* item = Item(categorie);
    ASSERT_NE(item, nullptr);
    auto* editeur = main->Tree().viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editeur, nullptr) << "the new category's title is open for editing";
    editeur->selectAll();
    QTest::keyClicks(editeur, u"Buggy (4)"_s);
    QTest::keyClick(editeur, Qt::Key_Return);
    QCoreApplication::processEvents(); // the edit is committed after the key
    EXPECT_EQ(categorie->Libelle, u"Buggy "_s);
    EXPECT_EQ(item->text(0), u"Buggy "_s);
    EXPECT_TRUE(main->Course().Modifie());
    EXPECT_TRUE(main->ActionSauverCourse->isEnabled());
    ASSERT_EQ(item->childCount(), 4);
    EXPECT_EQ(item->child(0)->text(0), u"Piste"_s);
    EXPECT_EQ(item->child(1)->text(0), u"Pilotes (0)"_s);
    EXPECT_EQ(item->child(2)->text(0), u"Séries"_s);
    EXPECT_EQ(item->child(3)->text(0), u"Classement"_s);
}

TEST_F(MainWindowTest, SeriesAreCreatedFromPilotsAndATypedCountIsCut)
{
    main->ActionNouvelleCategorie->trigger();
    Valide(u"Buggy"_s);
    TCategorie* categorie = main->Course().Categories[0];
    for (const QString& nom : {u"Paul"_s, u"Anne"_s, u"Marc"_s})
        AjoutePilote(*categorie, nom);
    Settings().NbPiloteMaxParSerie = 2;
    Select(Item(&categorie->Pilotes));
    ASSERT_TRUE(main->ActionCreerSeries->isVisible());
    main->ActionCreerSeries->trigger();
    ASSERT_EQ(categorie->Series.Count(), 2);
    TSerie* serie = categorie->Series[0];
    QTreeWidgetItem* noeud = Item(serie);
    ASSERT_NE(noeud, nullptr);
    EXPECT_EQ(noeud->text(0), serie->TreeText());

    Renomme(noeud, u"Demi (3)"_s);
    EXPECT_EQ(serie->Libelle, u"Demi "_s);
    EXPECT_EQ(Item(serie)->text(0), u"Demi "_s);
}

TEST_F(MainWindowTest, RightClickEnablesByKind)
{
    {
        TCourse course;
        course.NouvelleCategorie()->NouvelleSerie();
        course.SaveToFile(dossier.filePath(u"vide.run"_s));
    }
    main->OpenRaceFile(dossier.filePath(u"vide.run"_s));
    TSerie* vide = main->Course().Categories[0]->Series[0];
    const auto clicDroit = [this](const QPoint& point) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                main->Tree().viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(main->Tree().viewport(), &event);
        main->MenuArbre().close();
    };
    main->Tree().expandAll();
    clicDroit(main->Tree().visualItemRect(Item(vide)).center());
    EXPECT_TRUE(main->ActionSupprimerSerie->isEnabled());
    EXPECT_FALSE(main->ActionAjoutManche->isEnabled()) << "a series without pilots";

    clicDroit(QPoint(5, main->Tree().viewport()->height() - 5));
    const QList<QAction*> toutes = main->MenuArbre().actions();
    for (QAction* action : toutes) {
        if (action->isSeparator())
            continue;
        EXPECT_EQ(action->isEnabled() && action->isVisible(),
                  action == main->ActionNouvelleCategorie)
            << action->text().toStdString();
    }
}

TEST_F(MainWindowTest, DroppingPilotsOfAnotherCategoryCopiesThemWithNewIds)
{
    const QString path = dossier.filePath(u"ab.run"_s);
    CourseAB(path);
    TCategorie* a = main->Course().Categories[0];
    TCategorie* b = main->Course().Categories[1];
    TSerie* serie = b->Series[0];
    main->Tree().expandAll();
    main->Tree().clearSelection();
    for (const auto& pilote : a->Pilotes)
        Item(pilote.get())->setSelected(true);
    Drop(Item(serie), Qt::NoModifier);

    ASSERT_EQ(b->Pilotes.Count(), 3);
    ASSERT_EQ(a->Pilotes.Count(), 2) << "the pilots stay in A";
    EXPECT_EQ(serie->Pilotes.size(), 3);
    for (int i = 1; i < 3; ++i) {
        const TPilote* copie = b->Pilotes[i];
        EXPECT_EQ(a->Pilotes.FindById(copie->Id), nullptr) << "a new Id";
        EXPECT_TRUE(serie->Pilotes.contains(QString::number(copie->Id)));
        EXPECT_EQ(serie->FreqIndex[serie->Pilotes.indexOf(QString::number(copie->Id))], u"0"_s);
        EXPECT_NE(Item(copie), nullptr);
    }
    EXPECT_EQ(Item(&b->Pilotes)->text(0), u"Pilotes (3)"_s);
    EXPECT_EQ(Item(serie)->text(0), serie->TreeText());
    EXPECT_TRUE(main->Course().Modifie());
}

TEST_F(MainWindowTest, CtrlDropOnItsOwnPilotsEntryDuplicatesThePilot)
{
    CourseAB(dossier.filePath(u"ab.run"_s));
    TCategorie* a = main->Course().Categories[0];
    main->Tree().expandAll();
    main->Tree().clearSelection();
    TPilote* paul = a->Pilotes[1];
    ASSERT_EQ(paul->NomPilote, u"Paul"_s) << "sorted by name";
    Item(paul)->setSelected(true);

    Drop(Item(&a->Pilotes), Qt::NoModifier);
    EXPECT_EQ(a->Pilotes.Count(), 2) << "a move onto its own list changes nothing";
    EXPECT_FALSE(main->Course().Modifie());

    Drop(Item(&a->Pilotes), Qt::ControlModifier);
    ASSERT_EQ(a->Pilotes.Count(), 3);
    const TPilote* double_ = a->Pilotes[2];
    EXPECT_EQ(double_->NomPilote, u"Paul"_s);
    EXPECT_NE(double_->Id, paul->Id);
    EXPECT_EQ(Item(&a->Pilotes)->text(0), u"Pilotes (3)"_s);
    EXPECT_EQ(Item(&a->Pilotes)->childCount(), 3);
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
        categorie->Series.Deplie = false;
        course.SaveToFile(dossier.filePath(u"modele.run"_s));
    }
    main->OpenRaceFile(dossier.filePath(u"modele.run"_s));
    Renomme(Item(main->Course().Categories[0]), u"Élite B"_s);
    ASSERT_TRUE(main->Course().Modifie());
    const QStringList avant = TreeTexts();

    dialogs.reponses = {dossier.filePath(u"course.txt"_s)};
    ASSERT_TRUE(main->ActionSauverCourse->isEnabled());
    main->ActionSauverSous->trigger();
    EXPECT_EQ(main->Course().NomFichier(), dossier.filePath(u"course.run"_s));
    EXPECT_FALSE(main->Course().Modifie());

    main->ActionNouvelleCourse->trigger();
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
    main->OpenRaceFile(abime.fileName());
    ASSERT_EQ(notifier.Affiches().size(), 1u);
    EXPECT_EQ(notifier.Affiches()[0].genre, TFakeNotifier::TAffiche::Genre::Erreur);
    EXPECT_TRUE(notifier.Affiches()[0].texte.contains(u"abime.run"_s))
        << notifier.Affiches()[0].texte.toStdString();
    EXPECT_EQ(TreeTexts(), avant);
    EXPECT_EQ(main->Course().Categories.Count(), 2);

    notifier.Vider();
    ASSERT_TRUE(QFile::remove(dossier.filePath(u"ab.run"_s)));
    QAction* recent = RecentFile(dossier.filePath(u"ab.run"_s));
    ASSERT_NE(recent, nullptr);
    recent->trigger();
    ASSERT_EQ(notifier.Affiches().size(), 1u);
    EXPECT_TRUE(notifier.Affiches()[0].texte.contains(u"ab.run"_s));
    EXPECT_EQ(TreeTexts(), avant);
}

TEST_F(MainWindowTest, DeletingARoundIsAskedAboutAtClosingAndCancelKeepsEverything)
{
    CourseAB(dossier.filePath(u"ab.run"_s));
    TSerie* serie = main->Course().Categories[1]->Series[0];
    serie->NouvelleManche();
    main->Course().SaveToFile(main->Course().NomFichier());
    main->OpenRaceFile(main->Course().NomFichier());
    main->Tree().expandAll();
    serie = main->Course().Categories[1]->Series[0];
    Select(Item(serie->Manches[0]));
    main->ActionSupprimerManche->trigger();
    EXPECT_EQ(serie->Manches.Count(), 0);
    EXPECT_TRUE(main->Course().Modifie());

    const std::size_t ecritures = store->Writes().size();
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    ASSERT_EQ(notifier.Textes(), QStringList{u"Voulez-vous enregistrer ?"_s});
    EXPECT_EQ(store->Writes().size(), ecritures) << "nothing written to the store";
    EXPECT_TRUE(main->Course().Modifie());
}

TEST_F(MainWindowTest, CancellingTheSaveDialogAfterYesCancelsTheCommand)
{
    main->ActionNouvelleCategorie->trigger();
    notifier.Repondre(TReponse::Oui);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(dialogs.enregistrements, 1);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->Course().Modifie());

    notifier.Repondre(TReponse::Oui);
    main->ActionNouvelleCourse->trigger();
    EXPECT_EQ(main->Course().Categories.Count(), 1) << "the race was not thrown away";
}

TEST_F(MainWindowTest, AFailedSaveShowsTheErrorKeepsTheRaceModifiedAndCancelsClosing)
{
    main->ActionNouvelleCategorie->trigger();
    const QString disparu = dossier.filePath(u"supprime/course.run"_s);
    dialogs.reponses = {disparu};
    notifier.Repondre(TReponse::Oui);
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->Course().Modifie());
    ASSERT_EQ(notifier.Affiches().size(), 2u);
    EXPECT_EQ(notifier.Affiches()[1].genre, TFakeNotifier::TAffiche::Genre::Erreur);
    EXPECT_FALSE(QFile::exists(disparu));

    // The user can then save elsewhere.
    dialogs.reponses = {dossier.filePath(u"ailleurs.run"_s)};
    EXPECT_TRUE(main->ActionSauverSousExecute());
    EXPECT_FALSE(main->Course().Modifie());
    EXPECT_TRUE(main->close());
}

TEST_F(MainWindowTest, WithAutomaticSavingDeletingASeriesRewritesTheFileAtOnce)
{
    const QString path = dossier.filePath(u"ab.run"_s);
    CourseAB(path);
    main->Course().AutoSave = true;
    QFile fichier(path);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    const QByteArray avant = fichier.readAll();
    fichier.close();
    main->Tree().expandAll();
    Select(Item(main->Course().Categories[1]->Series[0]));
    main->ActionSupprimerSerie->trigger();

    EXPECT_FALSE(main->Course().Modifie());
    QFile bak(dossier.filePath(u"ab.bak"_s));
    ASSERT_TRUE(bak.open(QIODevice::ReadOnly));
    EXPECT_EQ(bak.readAll(), avant);
    TCourse relue;
    relue.LoadFromFile(path);
    EXPECT_EQ(relue.Categories[1]->Series.Count(), 0);
}

TEST_F(MainWindowTest, DockedWindowsPlugInAndReportChangesThroughTheMainWindow)
{
    TFakeDockView vueSerie;
    main->SetDockView(TNoeud::Serie, &vueSerie);
    CourseAB(dossier.filePath(u"ab.run"_s));
    main->Tree().expandAll();
    TSerie* serie = main->Course().Categories[1]->Series[0];
    Select(Item(serie));
    ASSERT_EQ(vueSerie.montrees.size(), 1u);
    EXPECT_EQ(vueSerie.montrees[0].donnee, serie);
    EXPECT_EQ(vueSerie.montrees[0].categorie, main->Course().Categories[1]);
    EXPECT_EQ(main->VisibleDockView(), &vueSerie);
    EXPECT_TRUE(main->ActionPrint->isEnabled());

    vueSerie.OnCourseModifiee();
    EXPECT_TRUE(main->Course().Modifie());
    EXPECT_TRUE(main->ActionSauverCourse->isEnabled());

    main->Course().SaveToFile(main->Course().NomFichier());
    vueSerie.surStockage = [&vueSerie] { vueSerie.OnCourseModifiee(); };
    EXPECT_FALSE(main->close()) << "an edit stored at closing is asked about";
    EXPECT_EQ(vueSerie.stockages, 1);
    EXPECT_TRUE(main->Course().Modifie());
    vueSerie.surStockage = nullptr;

    Select(Item(&main->Course().Categories[1]->Pilotes));
    EXPECT_EQ(vueSerie.stockages, 2);
    EXPECT_EQ(main->VisibleDockView(), nullptr) << "no pilot list yet: the title picture shows";
    main.reset(); // the window goes before the views it hosts
}

TEST_F(MainWindowTest, LanguageButtonsTranslateTheWindowAndTheTree)
{
    Lang().SetDossier(QString::fromUtf8(KORV_LANGUAGE_DIR));
    CourseAB(dossier.filePath(u"ab.run"_s));
    main->ActionLangUs->trigger();
    EXPECT_TRUE(notifier.Affiches().empty());
    EXPECT_EQ(main->ActionNouvelleCategorie->text(), u"New category"_s);
    EXPECT_EQ(main->ActionNouvelleCategorie->toolTip(), u"New category"_s);
    EXPECT_EQ(main->MenuFichier().title(), u"File"_s);
    EXPECT_EQ(Item(&main->Course().Categories[0]->Pilotes)->text(0), u"Pilots (2)"_s);
    main->ActionLangEs->trigger();
    EXPECT_EQ(main->ActionNouvelleCategorie->text(), u"Nueva categoría"_s);
    EXPECT_EQ(Item(main->Course().Categories[0])->child(3)->text(0), u"Clasificación"_s);
}

} // namespace
