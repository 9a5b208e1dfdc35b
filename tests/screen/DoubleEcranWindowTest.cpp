// The public screen on the second monitor, driven from the main window's menu, fed by the heat
// window, the standings and the series page, and cycling through a category on its own.
#include "document/UDocument.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSound.h"
#include "fakes/GridText.h"
#include "fakes/RecordingRegBackend.h"
#include "fakes/ScriptedFileDialogs.h"
#include "fakes/TestGlobals.h"
#include "heat/FManche.h"
#include "heat/UHeatSession.h"
#include "model/UCourse.h"
#include "reports/FSortie.h"
#include "screen/FDoubleEcran.h"
#include "screen/UDoubleEcran.h"
#include "screen/URotation.h"
#include "support/Reg_.h"
#include "support/USettings.h"
#include "widgets/FCachePhotos.h"
#include "widgets/FDockPanel.h"
#include "widgets/FTextesCoupes.h"
#include "windows/FClassement.h"
#include "windows/FFichiers.h"
#include "windows/FRaceTree.h"
#include "windows/Main.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Answers an export with no choice and prints nothing, so the heat and standings windows can be
// built without a file dialog or a printer.
class TSansSortie : public TSortieTables
{
public:
    std::optional<TChoixExport> ChoisitExport(QWidget*, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    void Imprime(QWidget*, const QStringList&) override {}
};

// Stands for the series window: shown for a series, it pushes the series' title.
class TPageSerie : public TDockPage
{
public:
    void MontrePour(const TCibleDock& cible) override
    {
        // Without a screen or a series nothing is pushed, and the screen keeps the table it had.
        // The title is the bare label, which is how the cycle tests tell a series without rounds
        // from a heat.
        if (DoubleEcran() != nullptr && cible.serie != nullptr)
            DoubleEcran()->PushGrid(cible.serie->Libelle, QString(), TGrid(2, 2), 13);
    }
};

// A category "Mini-Z - 1/28" of three pilots on a track of known length; its series hold all
// of them and have the numbers of rounds given. Opened in the main window with the heat window,
// the standings and a series page docked.
class DoubleEcranWindow : public testing::Test
{
protected:
    DoubleEcranWindow() { ResetGlobals(); }
    // The order matters: the main window refers to the session and the document, and the session
    // to the document. Left to the members, destroyed in reverse order of declaration, the
    // document would go before the session. The globals are reset last, once nothing uses them.
    ~DoubleEcranWindow() override
    {
        main.reset();
        session.reset();
        document.reset();
        ResetGlobals();
    }

    // Writes the category to a file, builds the windows, then opens the file through the main
    // window. The tests thus work on the course that was loaded, not on the one built here, and
    // must fetch its pilots and series through Categorie() and Serie().
    void Open(std::initializer_list<int> manchesParSerie)
    {
        {
            TCourse course;
            TCategorie* categorie = course.NouvelleCategorie();
            categorie->Libelle = u"Mini-Z - 1/28"_s;
            for (int car = 1; car <= 3; ++car) {
                auto pilote = std::make_unique<TPilote>();
                pilote->NomPilote = u"Pilote %1"_s.arg(car);
                categorie->Pilotes.Add(std::move(pilote));
            }
            int numero = 0;
            // A 0 in the list makes a series without rounds: {2, 0} is Série 1 with two rounds and
            // Série 2 with none.
            for (const int manches : manchesParSerie) {
                TSerie* serie = categorie->NouvelleSerie();
                serie->Libelle = u"Série %1"_s.arg(++numero);
                // The pilots join in the order they were added, so car 1 is Pilote 1 in every
                // series.
                for (int car = 0; car < 3; ++car)
                    serie->AjoutePilote(categorie->Pilotes[car]->Id, 0);
                for (int m = 1; m <= manches; ++m) {
                    TManche* manche = serie->NouvelleManche();
                    manche->Libelle = u"Manche %1"_s.arg(m);
                    manche->Duree = 5;
                }
            }
            course.SaveToFile(dossier.filePath(u"course.run"_s));
        }
        document = std::make_unique<TDocument>(notifier);
        session = std::make_unique<THeatSession>(*document, clock, sound, notifier);
        // The length is the same for any category, so the tests need no track of their own.
        session->SetMesurePiste([](const TCategorie&) { return 12; });
        // Backed by a fake, so nothing is read from or written to a real registry.
        reg = std::make_unique<TRegKey>(u"Software\\Korv\\"_s,
                                        std::make_unique<TRecordingRegBackend>());
        main = std::make_unique<TFMain>(*document, *reg, notifier, dialogs);
        main->SetSession(session.get());
        // A plain pointer kept to reach the heat window's buttons and grids; the fixture never
        // deletes it. It must not be used once the main window has been reset.
        manche = new TFrmManche(*document, *session, notifier, sortie);
        main->Dock().AjoutePage(TNoeud::Manche, manche);
        main->Dock().AjoutePage(TNoeud::Classement,
                                new TFrmClassement(*document, notifier, sortie));
        main->Dock().AjoutePage(TNoeud::Serie, new TPageSerie);
        main->resize(1024, 700);
        main->show();
        main->activateWindow();
        // Some tests check that the main window stays active while the public screen is shown,
        // which means nothing unless it was active first.
        EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
        // Opened after the session and the pages are in place, so that they are there when the
        // course arrives.
        main->Fichiers().Ouvrir(dossier.filePath(u"course.run"_s));
        main->Tree().expandAll();
    }

    // Looked up at each call, so it follows the open document. It needs at least one category: do
    // not call it after the only one has been deleted.
    TCategorie* Categorie() const { return document->Course().Categories[0]; }
    TSerie* Serie(int index) const { return Categorie()->Series[index]; }
    void Selectionne(QTreeWidgetItem* item) const { main->Tree().setCurrentItem(item); }
    // Selecting the node that holds the category's series is what starts the cycle, or starts it
    // over.
    void SelectionneSeries() const
    {
        Selectionne(main->Tree().ItemFixe(Categorie(), TNoeud::Series));
    }
    TFrmDoubleEcran& Ecran() const { return main->FrmDoubleEcran(); }
    QAction& Action(TActionId id) const { return main->Action(id); }
    QString Titre() const { return Ecran().LblTitre().text(); }
    // One beat of the cycle: what the screen then shows, its page and the wait to the next.
    QString Beat() const
    {
        // The timer's handler is called directly, so a test goes through a whole cycle without
        // waiting. The interval read afterwards is the one chosen for the next beat, in
        // milliseconds.
        main->TimerDoubleEcranTimer();
        return u"%1 | page %2 | %3"_s.arg(Titre())
            .arg(Ecran().PageControl().currentIndex())
            .arg(main->TimerDoubleEcran().interval());
    }
    // Needs two monitors: the second in the list is taken as the public one, as the first test
    // checks.
    QScreen* Public() const { return QGuiApplication::screens().at(1); }

    QTemporaryDir dossier;
    TFakeClock clock;
    TFakeNotifier notifier;
    TFakeSoundPlayer sound;
    TScriptedFileDialogs dialogs;
    TSansSortie sortie;
    std::unique_ptr<THeatSession> session;
    std::unique_ptr<TDocument> document;
    std::unique_ptr<TRegKey> reg;
    std::unique_ptr<TFMain> main;
    TFrmManche* manche = nullptr;
};

TEST_F(DoubleEcranWindow, TheEntriesShowItFullScreenOnTheOtherMonitorWithoutTheFocus)
{
    // The test platform must offer two monitors, the first of them primary; the rest of the test
    // depends on it.
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    ASSERT_EQ(QGuiApplication::primaryScreen(), QGuiApplication::screens().at(0));
    Open({1});
    EXPECT_TRUE(Action(TActionId::DoubleEcran).isEnabled());
    EXPECT_TRUE(Action(TActionId::CheckCourse).isEnabled());
    EXPECT_FALSE(Action(TActionId::CheckCourse).isChecked()) << "nothing shown yet";
    EXPECT_FALSE(Ecran().isVisible());

    // The entries work as switches: one that is not checked shows the screen on its page, while
    // the checked one hides it.
    Action(TActionId::CheckCourse).trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Ecran().isVisible());
    EXPECT_EQ(Ecran().screen(), Public());
    EXPECT_EQ(Ecran().geometry(), Public()->geometry());
    EXPECT_TRUE(Ecran().windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(Ecran().windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(QApplication::activeWindow(), main.get()) << "the organiser keeps the keyboard";
    EXPECT_EQ(Ecran().PageControl().currentIndex(), TDoubleEcran::PageCourse);
    EXPECT_FALSE(Ecran().PageControl().tabBar()->isVisible()) << "no tabs for the room";
    EXPECT_TRUE(Action(TActionId::CheckCourse).isChecked());
    EXPECT_FALSE(Action(TActionId::CheckSerie).isChecked());
    EXPECT_TRUE(main->TimerDoubleEcran().isActive());

    // Changing page must leave the screen up and move the mark, so that one entry at most is
    // checked.
    Action(TActionId::CheckSerie).trigger();
    EXPECT_TRUE(Ecran().isVisible());
    EXPECT_EQ(Ecran().PageControl().currentIndex(), TDoubleEcran::PageSerie);
    EXPECT_TRUE(Action(TActionId::CheckSerie).isChecked());
    EXPECT_FALSE(Action(TActionId::CheckCourse).isChecked());

    Action(TActionId::CheckSerie).trigger();
    EXPECT_FALSE(Ecran().isVisible()) << "the checked entry unchecks and hides the screen";
    EXPECT_FALSE(Action(TActionId::CheckSerie).isChecked());
    EXPECT_FALSE(Action(TActionId::CheckCourse).isChecked());
    // The timer runs only while the screen is shown: started with it above, stopped here.
    EXPECT_FALSE(main->TimerDoubleEcran().isActive());

    // Closing the program takes the public screen away with the main window.
    Action(TActionId::CheckCourse).trigger();
    ASSERT_TRUE(Ecran().isVisible());
    EXPECT_TRUE(main->close());
    EXPECT_FALSE(Ecran().isVisible());
}

// The QR code of the live results sits in the bottom right corner over every page.
TEST_F(DoubleEcranWindow, TheCornerPictureStaysInTheBottomRightCornerOverEveryPage)
{
    Open({1});
    Action(TActionId::CheckCourse).trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Ecran().isVisible());
    EXPECT_FALSE(Ecran().LblCoin().isVisible()) << "nothing to show";

    QImage coin(120, 120, QImage::Format_RGB32);
    coin.fill(Qt::white);
    // The picture goes to the state object and not to the window, which must show it at once by
    // itself.
    main->DoubleEcran().SetCoin(coin);
    ASSERT_TRUE(Ecran().LblCoin().isVisible());
    const QRect rect = Ecran().LblCoin().geometry();
    EXPECT_EQ(rect.size(), QSize(120, 120));
    // QRect::right() is the last column inside, hence the -1, and 12 is the margin: in a window
    // 1000 wide the picture would end at 987.
    EXPECT_EQ(rect.right(), Ecran().width() - 1 - 12);
    EXPECT_EQ(rect.bottom(), Ecran().height() - 1 - 12);
    // The whole window is grabbed, so the pixel at the centre shows which of the picture and the
    // page is drawn on top.
    const QImage vu = Ecran().grab().toImage();
    EXPECT_EQ(vu.pixelColor(rect.center()), QColor(Qt::white)) << "drawn over the black page";
    Action(TActionId::CheckSerie).trigger();
    EXPECT_TRUE(Ecran().LblCoin().isVisible());

    // An empty picture hides the label instead of leaving a blank square.
    main->DoubleEcran().SetCoin(QImage());
    EXPECT_FALSE(Ecran().LblCoin().isVisible());
}

TEST_F(DoubleEcranWindow, TheHeatTableIsScaledToTheScreenWidth)
{
    Open({1});
    Action(TActionId::CheckSerie).trigger();
    // Selecting a heat in the tree is enough to have its table pushed to the screen.
    Selectionne(main->Tree().ItemManche(Serie(0)->Manches[0]));
    // The widths expected below hold for this size only: (1288 - 8) / 700 turns 220 into 402 and
    // 20 into 37.
    ASSERT_EQ(Ecran().GrilleTable().width(), 1288);
    // The category is labelled Mini-Z - 1/28, but the title of a heat shows only Mini.
    EXPECT_EQ(Titre(), u"Mini - Série 1 - Manche 1"_s);
    EXPECT_EQ(Ecran().LblTemps().text(), u"00:00:00"_s);
    const QTableView& grille = Ecran().GrilleTable();
    ASSERT_EQ(ColumnCount(grille), 9) << "the 700 pixels of the heat table, with Km/h";
    // The headings are row 0 of this table, so pilot 2 is in row 2.
    ASSERT_EQ(RowCount(grille), 4);
    EXPECT_EQ(grille.columnWidth(1), 402);
    EXPECT_EQ(grille.columnWidth(0), 37);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(grille.rowHeight(row), 37) << row;
    EXPECT_EQ(CellText(grille, 0, 1), u"Nom"_s);
    EXPECT_EQ(CellText(grille, 2, 1), u"Pilote 2"_s);
    // The scaled 24 pixels, or less where a heading would not fit its column in them.
    EXPECT_LE(grille.font().pixelSize(), 24);
    EXPECT_GE(grille.font().pixelSize(), 16);
    QCoreApplication::processEvents(); // the labels laid out for their new texts
    // Each text that does not fit its widget becomes a failure of its own, naming the widget and
    // the text.
    for (const TTexteCoupe& coupe : TextesCoupes(Ecran()))
        ADD_FAILURE() << coupe.widget.toStdString() << ": " << coupe.texte.toStdString();

    ASSERT_EQ(Ecran().LbOrdre().count(), 4);
    EXPECT_EQ(Ecran().LbOrdre().item(0)->text(), u"P|N°|Nom|T|Écart 1er|Écart préc."_s);
    EXPECT_EQ(Ecran().LbOrdre().item(1)->text(), u"1|1|Pilote 1|0"_s);
    // Five bars, so six fields: the second line has the two gaps that the leader's line above
    // leaves out.
    EXPECT_EQ(Ecran().LbOrdre().item(2)->text().count(u'|'), 5);
    EXPECT_EQ(Ecran().LbOrdre().visualItemRect(Ecran().LbOrdre().item(1)).height(),
              HauteurLigneOrdre);
}

// Headings longer than the running order's columns (another language's) make its letters
// smaller: no field runs into the next one, and short headings keep the screen's size.
TEST_F(DoubleEcranWindow, TheRunningOrderShrinksItsLettersForHeadingsLongerThanItsColumns)
{
    Open({1});
    Action(TActionId::CheckCourse).trigger();
    ASSERT_TRUE(Ecran().isVisible());
    // Pushes the lines, then measures them with the font the list has chosen for them, and returns
    // its size. The font must be read after the push, since the push may change it.
    const auto champsEntiers = [&](const QStringList& lignes) {
        main->DoubleEcran().PushOrder(lignes);
        const QListWidget& liste = Ecran().LbOrdre();
        const QFontMetrics mesure(liste.font());
        const int largeur = liste.viewport()->width();
        for (const QString& ligne : lignes) {
            const auto champs = DisposeLigneOrdre(ligne, largeur, false).champs;
            // Written as i + 1 < size because size() is unsigned: size() - 1 would wrap round to a
            // huge number on an empty line.
            for (std::size_t i = 0; i + 1 < champs.size(); ++i)
                EXPECT_LT(champs[i].x + mesure.horizontalAdvance(champs[i].texte), champs[i + 1].x)
                    << champs[i].texte.toStdString();
            // The last field has no neighbour, so it is held to the right edge of the list
            // instead.
            EXPECT_LE(champs.back().x + mesure.horizontalAdvance(champs.back().texte), largeur);
        }
        return liste.font().pointSizeF();
    };
    const double courte = champsEntiers({u"P|N°|Nom|T|Écart 1er|Écart préc."_s, u"1|1|Zoé|5"_s});
    // Headings that fit leave the size given for the screen's width untouched.
    EXPECT_EQ(courte, TailleOrdre(Ecran().width()));
    const double longue = champsEntiers(
        {u"P|N°|Nombre|Vueltas completadas|Diferencia con el primero|Diferencia con el anterior"_s,
         u"1|1|Zoé|5"_s});
    EXPECT_LT(longue, courte);
}

// Whatever way the organiser goes from page to page (and hides the screen meanwhile), the
// running order comes back with every field in its full height: a list fitted while it had no
// width would draw its letters a pixel high.
TEST_F(DoubleEcranWindow, PublicScreenRunningOrderKeepsItsFieldsAfterPageSwitches)
{
    Open({1});
    // A heading, a leader with four fields and two lines with six, so that both kinds of line are
    // measured after each switch.
    const QStringList lignes{u"P|N°|Nom|T|Écart 1er|Écart préc."_s, u"1|2|Pilote 2|5"_s,
                             u"2|1|Pilote 1|4|1 T|1 T"_s, u"3|3|Pilote 3|4|1 T|00:02:150"_s};
    Action(TActionId::CheckCourse).trigger();
    ASSERT_TRUE(Ecran().isVisible());
    main->DoubleEcran().PushOrder(lignes);
    const QListWidget& liste = Ecran().LbOrdre();
    // Taken while the list is visible and laid out; every later visit must come back to exactly
    // this size.
    const double reference = liste.font().pointSizeF();
    ASSERT_EQ(reference, TailleOrdre(Ecran().width()));
    const int hauteurTexte = QFontMetrics(liste.font()).height();

    // The path walked so far goes into each message, since the same checks run for 81 paths.
    const auto verifie = [&](const std::string& chemin) {
        ASSERT_EQ(Ecran().PageControl().currentWidget(), &liste) << chemin;
        EXPECT_EQ(liste.font().pointSizeF(), reference) << chemin;
        const QFontMetrics mesure(liste.font());
        const int largeur = liste.viewport()->width();
        // A list that was never laid out again after being hidden would still be narrow, and is
        // caught here.
        EXPECT_GT(largeur, Ecran().width() / 2) << chemin;
        for (int ligne = 0; ligne < liste.count(); ++ligne) {
            EXPECT_EQ(liste.visualItemRect(liste.item(ligne)).height(), HauteurLigneOrdre)
                << chemin << " line " << ligne;
            // The lines pushed and the items of the list are matched by index, so the list must
            // hold just these lines.
            for (const TChampOrdre& champ :
                 DisposeLigneOrdre(lignes[ligne], largeur, false).champs) {
                const QRect place = mesure.boundingRect(champ.texte);
                EXPECT_EQ(mesure.height(), hauteurTexte)
                    << chemin << " " << champ.texte.toStdString();
                EXPECT_LE(place.height(), HauteurLigneOrdre) << champ.texte.toStdString();
            }
        }
    };
    // Every order of four steps among the two pages and hiding the screen, ending on the order,
    // as the menu's entries do them.
    enum TPas { Serie, Course, Cache };
    const char* noms[] = {"series", "order", "hidden"};
    const auto montre = [&](TActionId page) {
        // Triggering an entry that is already checked would hide the screen, so it is left alone.
        if (!Action(page).isChecked())
            Action(page).trigger();
        QCoreApplication::processEvents();
    };
    // Three choices in four steps make 3 x 3 x 3 x 3 = 81 paths. The number is read in base 3,
    // lowest digit first: 5 is 2, 1, 0, 0, so hidden, order, series, series. The window is kept
    // from one path to the next, so each begins from the running order left by the one before.
    for (int suite = 0; suite < 81; ++suite) {
        std::string chemin;
        for (int pas = 0, reste = suite; pas < 4; ++pas, reste /= 3) {
            const auto quoi = static_cast<TPas>(reste % 3);
            chemin += std::string(noms[quoi]) + " ";
            if (quoi == Cache) {
                // At most one entry is checked, and triggering it hides the screen. When the
                // screen is already hidden neither is checked and nothing happens, so two hidden
                // steps in a row are harmless.
                for (const TActionId page : {TActionId::CheckSerie, TActionId::CheckCourse})
                    if (Action(page).isChecked())
                        Action(page).trigger();
                QCoreApplication::processEvents();
                EXPECT_FALSE(Ecran().isVisible()) << chemin;
            } else
                montre(quoi == Serie ? TActionId::CheckSerie : TActionId::CheckCourse);
        }
        montre(TActionId::CheckCourse);
        verifie(chemin);
    }
}

// Where a colour is drawn inside a rectangle of a picture; empty when it is not.
QRect Zone(const QImage& image, const QRect& dans, const QColor& couleur)
{
    // Starts as a null rectangle, which adds nothing to a union, and grows to the box around the
    // matching pixels: (10,4) and (12,6) give 3 by 3. Only the exact colour counts, so blended
    // edges are left out.
    QRect zone;
    for (int y = dans.top(); y <= dans.bottom(); ++y)
        for (int x = dans.left(); x <= dans.right(); ++x)
            if (image.pixelColor(x, y) == couleur)
                zone |= QRect(x, y, 1, 1);
    return zone;
}

// Each car's photo beside its pilot's name, at the height of the row, in the heat window's
// results and running order and on both heat pages of the public screen; none for the pilot
// without photo.
TEST_F(DoubleEcranWindow, PublicScreenAndHeatWindowShowEachCarsPhotoBesideItsName)
{
    clock.SetNow(46000.5);
    Open({1});
    // Flat colours that must not occur elsewhere in the windows, since a photo is recognised by
    // its colour alone.
    const QColor couleurs[] = {QColor(250, 0, 200), QColor(0, 200, 90)};
    std::map<std::int32_t, QImage> catalogue;
    for (int i = 0; i < 2; ++i) {
        QImage image(136, 83, QImage::Format_RGB32);
        image.fill(couleurs[i]);
        // Pilot n gets photo n, so the checks can use one number for both. The third pilot keeps
        // 0, which means no photo.
        catalogue[i + 1] = image;
        Categorie()->Pilotes[i]->Photo = i + 1;
    }
    Categorie()->Pilotes[2]->Photo = 0;
    // An id that is not in the catalogue gives an empty picture. The test with contains comes
    // first because operator[] would add an entry.
    TCachePhotos photos([&catalogue](std::int32_t id) {
        return catalogue.contains(id) ? catalogue[id] : QImage();
    });
    manche->SetPhotos(&photos);
    Ecran().SetPhotos(&photos);
    Selectionne(main->Tree().ItemManche(Serie(0)->Manches[0]));
    Action(TActionId::CheckSerie).trigger();
    QTest::mouseClick(&manche->BtDepart(), Qt::LeftButton);
    ASSERT_TRUE(session->Running());
    clock.Advance(10000);
    // A lap for car 2 alone, so the running order need not follow the car numbers; rows are
    // therefore searched by name below.
    QTest::keyClick(&manche->Grid(), Qt::Key_2);

    // The photo of pilot n (0 for none) in the name cell of that row.
    const auto verifie = [&](const QAbstractItemView& vue, const QRect& cellule, int pilote,
                             const std::string& ou) {
        const QImage image = vue.viewport()->grab().toImage();
        for (int i = 0; i < 2; ++i) {
            const QRect zone = Zone(image, cellule, couleurs[i]);
            // The other pilot's colour must be absent from the cell, and with 0 both must be, so a
            // photo on the wrong row fails as well as a missing one.
            if (i + 1 != pilote) {
                EXPECT_TRUE(zone.isEmpty()) << ou << ": photo " << i + 1;
                continue;
            }
            const QSize attendue = TCachePhotos::Taille(cellule.size());
            EXPECT_EQ(zone.size(), attendue) << ou;
            // A lower limit that does not come from TCachePhotos: 20 pixels, or the cell less 2
            // when that is smaller, so 18 in a cell of 20. A size that was tiny on both sides
            // would otherwise pass.
            EXPECT_GE(zone.height(), std::min(cellule.height() - 2, 20)) << ou;
            EXPECT_LT(zone.left() - cellule.left(), 12) << ou << ": on the left of the name";
        }
    };
    // Returns the first row that has this pilot's name in the given column, or -1, which the
    // callers assert against before using the row.
    const auto ligneDe = [](const QAbstractItemModel& modele, int col, int pilote) {
        for (int row = 0; row < modele.rowCount(); ++row)
            if (modele.index(row, col).data().toString() == u"Pilote %1"_s.arg(pilote))
                return row;
        return -1;
    };
    for (int pilote = 1; pilote <= 3; ++pilote) {
        const std::string quoi = "pilot " + std::to_string(pilote);
        const int photo = pilote < 3 ? pilote : 0;
        QTableView& resultats = manche->Grid();
        // The heat window's results have no heading row in their model and keep the car order, so
        // pilot 1 is row 0. The public table has its headings in row 0.
        const QModelIndex nom = resultats.model()->index(pilote - 1, 1);
        verifie(resultats, resultats.visualRect(nom), photo, "results, " + quoi);
        QTableView& ordre = manche->GridOrdre();
        const int rangOrdre = ligneDe(*ordre.model(), 2, pilote);
        ASSERT_GE(rangOrdre, 0);
        verifie(ordre, ordre.visualRect(ordre.model()->index(rangOrdre, 2)), photo,
                "order, " + quoi);
        QTableView& publique = Ecran().GrilleTable();
        const int rangPublic = ligneDe(*publique.model(), 1, pilote);
        ASSERT_GE(rangPublic, 0);
        verifie(publique, publique.visualRect(publique.model()->index(rangPublic, 1)), photo,
                "public results, " + quoi);
    }
    Action(TActionId::CheckCourse).trigger();
    QCoreApplication::processEvents();
    const QListWidget& liste = Ecran().LbOrdre();
    const int largeur = liste.viewport()->width();
    for (int ligne = 1; ligne < liste.count(); ++ligne) {
        const QString texte = liste.item(ligne)->text();
        // The number is taken from the name: in 1|2|Pilote 2|5 the third field is Pilote 2, and
        // what follows the space is 2. A name that cannot be read gives 0, which the next line
        // refuses.
        const int pilote = texte.section(u'|', 2, 2).section(u' ', 1).toInt();
        ASSERT_GE(pilote, 1) << texte.toStdString();
        const QRect rangee = liste.visualItemRect(liste.item(ligne));
        const int x = DisposeLigneOrdre(texte, largeur, false).champs[2].x;
        // The name's field, as high as the line.
        const QRect champ(x, rangee.top(), largeur / 3, rangee.height());
        verifie(liste, champ, pilote < 3 ? pilote : 0, "public order, " + texte.toStdString());
    }
    QTest::mouseClick(&manche->BtArrivee(), Qt::LeftButton);
}

TEST_F(DoubleEcranWindow, KeysTypedDuringAHeatAllCountWhileTheScreenIsShown)
{
    clock.SetNow(46000.5);
    Open({1});
    Selectionne(main->Tree().ItemManche(Serie(0)->Manches[0]));
    Action(TActionId::CheckCourse).trigger();
    QTest::mouseClick(&manche->BtDepart(), Qt::LeftButton);
    ASSERT_TRUE(session->Running());

    // Keys typed on the organiser's window and keys that reach the public screen, in turn.
    QWidget* cibles[] = {&Ecran(), &manche->Grid(), &Ecran().GrilleTable(), &Ecran()};
    const Qt::Key touches[] = {Qt::Key_1, Qt::Key_1, Qt::Key_2, Qt::Key_3};
    for (int i = 0; i < 4; ++i) {
        // Ten seconds before each key, so the laps of car 1 count at 10 and 20 seconds and the
        // best lap, 00:10:000, is the time between them.
        clock.Advance(10000);
        QTest::keyClick(cibles[i], touches[i]);
    }
    EXPECT_EQ(CellText(manche->Grid(), 0, 3), u"2"_s);
    EXPECT_EQ(CellText(manche->Grid(), 1, 3), u"1"_s);
    EXPECT_EQ(CellText(manche->Grid(), 2, 3), u"1"_s);
    EXPECT_EQ(Ecran().LbOrdre().item(1)->text(), u"1|1|Pilote 1|2"_s) << "pushed at each lap";
    // A car with one lap has no best lap, on the public screen too.
    EXPECT_EQ(CellText(Ecran().GrilleTable(), 0, 6), u"M. Tour"_s);
    EXPECT_EQ(CellText(Ecran().GrilleTable(), 1, 6), u"00:10:000"_s);
    EXPECT_EQ(CellText(Ecran().GrilleTable(), 2, 6), QString());
    EXPECT_EQ(CellText(Ecran().GrilleTable(), 3, 6), QString());
    // Keys that reach the public screen must count without making it the active window.
    EXPECT_EQ(QApplication::activeWindow(), main.get());
    QTest::mouseClick(&manche->BtArrivee(), Qt::LeftButton);
}

TEST_F(DoubleEcranWindow, BlackAndWhiteTurnsTheScreenWhiteOnBlackAtOnce)
{
    Open({1});
    Action(TActionId::CheckSerie).trigger();
    Selectionne(main->Tree().ItemManche(Serie(0)->Manches[0]));
    QTableView& grille = Ecran().GrilleTable();
    // A point 3 pixels in from the bottom right corner of a cell, away from the text, to read the
    // colour of the background.
    const QPoint fond = grille.visualRect(grille.model()->index(2, 7)).bottomRight() - QPoint(3, 3);
    EXPECT_EQ(grille.grab().toImage().pixelColor(fond), QColor(208, 240, 255));

    // The option is changed in the settings and then announced; no table is pushed again, so the
    // screen has to repaint what it already holds.
    Settings().AffNoirEtBlanc = true;
    SettingsEvents().Notify();
    ASSERT_TRUE(main->DoubleEcran().NoirEtBlanc());
    // Every pixel must be a grey, with equal red, green and blue, because the smoothed edges of
    // white letters on black are grey. The first coloured pixel ends the check, to avoid one
    // failure for each pixel.
    const auto blancSurNoir = [](const QImage& image, const char* quoi) {
        int blancs = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor couleur = image.pixelColor(x, y);
                if (couleur.red() != couleur.green() || couleur.green() != couleur.blue()) {
                    ADD_FAILURE() << quoi << ": colour at " << x << "," << y;
                    return;
                }
                if (couleur.red() > 200)
                    ++blancs;
            }
        // An image that was black all over would pass the test on greys, so some bright pixels are
        // required too.
        EXPECT_GT(blancs, 50) << quoi << ": white text";
    };
    const QImage noir = grille.grab().toImage();
    EXPECT_EQ(noir.pixelColor(fond), QColor(Qt::black)) << "without a new push";
    blancSurNoir(noir, "table");

    Action(TActionId::CheckCourse).trigger();
    QCoreApplication::processEvents();
    blancSurNoir(Ecran().LbOrdre().grab().toImage(), "running order");
}

TEST_F(DoubleEcranWindow, CycleWithoutRoundsInTheLastSeriesSkipsTheStandings)
{
    // In seconds: it becomes the 4000 milliseconds of each beat below.
    Settings().TempsDoubleAffichage = 4;
    Open({2, 0});
    Action(TActionId::CheckCourse).trigger();
    SelectionneSeries();
    // A short first wait, so the cycle begins almost at once instead of after a full display time.
    EXPECT_EQ(main->TimerDoubleEcran().interval(), 100);
    EXPECT_EQ(Beat(), u"Mini - Série 1 - Manche 1 | page 1 | 4000"_s);
    EXPECT_EQ(Beat(), u"Mini - Série 1 - Manche 2 | page 1 | 4000"_s);
    // A series without rounds is shown once, by its own page, instead of being skipped.
    EXPECT_EQ(Beat(), u"Série 2 | page 1 | 4000"_s);
    // The last series has no rounds, so the cycle goes straight back to the first heat.
    EXPECT_EQ(Beat(), u"Mini - Série 1 - Manche 1 | page 1 | 4000"_s);

    // A pilot selected stops the cycle; the series selected again restart it from the start.
    Selectionne(main->Tree().ItemPilote(Categorie()->Pilotes[0]));
    // The beats still come, but the title no longer moves. Two are played, because a cycle that
    // was still running would have changed it.
    EXPECT_EQ(Beat(), u"Mini - Série 1 - Manche 1 | page 1 | 4000"_s);
    EXPECT_EQ(Beat(), u"Mini - Série 1 - Manche 1 | page 1 | 4000"_s);
    SelectionneSeries();
    EXPECT_EQ(main->TimerDoubleEcran().interval(), 100);
    EXPECT_EQ(Beat(), u"Mini - Série 1 - Manche 1 | page 1 | 4000"_s);
    EXPECT_EQ(Beat(), u"Mini - Série 1 - Manche 2 | page 1 | 4000"_s);
}

TEST_F(DoubleEcranWindow, CycleShowsTheStandingsOnTheTablePageThenGoesBack)
{
    // The rounds are in the last series here, which is what brings the standings in at the end of
    // the cycle.
    Open({0, 0, 2});
    Action(TActionId::CheckCourse).trigger();
    SelectionneSeries();
    EXPECT_EQ(Beat(), u"Série 1 | page 1 | 5000"_s);
    EXPECT_EQ(Beat(), u"Série 2 | page 1 | 5000"_s);
    EXPECT_EQ(Beat(), u"Mini - Série 3 - Manche 1 | page 1 | 5000"_s);
    EXPECT_EQ(Beat(), u"Mini - Série 3 - Manche 2 | page 1 | 5000"_s);
    // The standings are a table and need the other page, 0. They stay three times as long as the
    // rest, 15000 against 5000, and their title keeps the full label of the category.
    EXPECT_EQ(Beat(), u"Classement - Mini-Z - 1/28 | page 0 | 15000"_s);
    EXPECT_TRUE(Action(TActionId::CheckSerie).isChecked()) << "the marks follow the page";
    EXPECT_EQ(CellText(Ecran().GrilleTable(), 0, 1), u"Nom"_s);
    // The cycle starts over and goes back to page 1, the one the organiser had chosen, not the one
    // the standings needed.
    EXPECT_EQ(Beat(), u"Série 1 | page 1 | 5000"_s);

    // Stopped while the standings show: the page before them comes back.
    EXPECT_EQ(Beat(), u"Série 2 | page 1 | 5000"_s);
    EXPECT_EQ(Beat(), u"Mini - Série 3 - Manche 1 | page 1 | 5000"_s);
    EXPECT_EQ(Beat(), u"Mini - Série 3 - Manche 2 | page 1 | 5000"_s);
    EXPECT_EQ(Beat(), u"Classement - Mini-Z - 1/28 | page 0 | 15000"_s);
    // Selecting a pilot stops the cycle outside a beat, so the page must be put back by the
    // selection itself.
    Selectionne(main->Tree().ItemPilote(Categorie()->Pilotes[0]));
    EXPECT_EQ(Ecran().PageControl().currentIndex(), TDoubleEcran::PageCourse);
    EXPECT_TRUE(Action(TActionId::CheckCourse).isChecked());
}

TEST_F(DoubleEcranWindow, TheCycleStopsWhenItsCategoryIsDeleted)
{
    Open({1, 1});
    Action(TActionId::CheckCourse).trigger();
    SelectionneSeries();
    EXPECT_EQ(Beat(), u"Mini - Série 1 - Manche 1 | page 1 | 5000"_s);
    // The cycle is under way and holds this category as its source when it is deleted.
    ASSERT_TRUE(document->SupprimerCategorie(*Categorie()));
    // The beat after the deletion must leave the title alone and let go of the source, rather than
    // reach into a category that is gone.
    EXPECT_EQ(Beat(), u"Mini - Série 1 - Manche 1 | page 1 | 5000"_s);
    EXPECT_EQ(main->Rotation().Source(), nullptr);
}

TEST_F(DoubleEcranWindow, UnpluggingThePublicMonitorHidesTheScreen)
{
    Open({1});
    Action(TActionId::CheckCourse).trigger();
    ASSERT_TRUE(Ecran().isVisible());

    // Qt's signal is sent by hand while the monitor stays connected, so Public() remains valid for
    // the rest of the test.
    emit qApp->screenRemoved(Public());
    EXPECT_FALSE(Ecran().isVisible()) << "never full screen over the organiser's monitor";
    EXPECT_FALSE(Action(TActionId::CheckCourse).isChecked());
    // The entries are disabled as well as unchecked: with no second monitor there is nowhere to
    // show the screen.
    EXPECT_FALSE(Action(TActionId::DoubleEcran).isEnabled());
    EXPECT_FALSE(Action(TActionId::CheckCourse).isEnabled());
    EXPECT_FALSE(main->TimerDoubleEcran().isActive());

    emit qApp->screenAdded(Public());
    EXPECT_TRUE(Action(TActionId::DoubleEcran).isEnabled());
    // The monitor's return only enables the entries; the screen stays hidden until one of them is
    // triggered again.
    Action(TActionId::CheckCourse).trigger();
    EXPECT_TRUE(Ecran().isVisible());
    EXPECT_EQ(Ecran().screen(), Public());
}

} // namespace
