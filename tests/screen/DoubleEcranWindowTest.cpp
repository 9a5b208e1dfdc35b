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

#include <memory>

using namespace Qt::StringLiterals;

namespace {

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
    ~DoubleEcranWindow() override
    {
        main.reset();
        session.reset();
        document.reset();
        ResetGlobals();
    }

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
            for (const int manches : manchesParSerie) {
                TSerie* serie = categorie->NouvelleSerie();
                serie->Libelle = u"Série %1"_s.arg(++numero);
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
        session->SetMesurePiste([](const TCategorie&) { return 12; });
        reg = std::make_unique<TRegKey>(u"Software\\Korv\\"_s,
                                        std::make_unique<TRecordingRegBackend>());
        main = std::make_unique<TFMain>(*document, *reg, notifier, dialogs);
        main->SetSession(session.get());
        manche = new TFrmManche(*document, *session, notifier, sortie);
        main->Dock().AjoutePage(TNoeud::Manche, manche);
        main->Dock().AjoutePage(TNoeud::Classement,
                                new TFrmClassement(*document, notifier, sortie));
        main->Dock().AjoutePage(TNoeud::Serie, new TPageSerie);
        main->resize(1024, 700);
        main->show();
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
        main->Fichiers().Ouvrir(dossier.filePath(u"course.run"_s));
        main->Tree().expandAll();
    }

    TCategorie* Categorie() const { return document->Course().Categories[0]; }
    TSerie* Serie(int index) const { return Categorie()->Series[index]; }
    void Selectionne(QTreeWidgetItem* item) const { main->Tree().setCurrentItem(item); }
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
        main->TimerDoubleEcranTimer();
        return u"%1 | page %2 | %3"_s.arg(Titre())
            .arg(Ecran().PageControl().currentIndex())
            .arg(main->TimerDoubleEcran().interval());
    }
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
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    ASSERT_EQ(QGuiApplication::primaryScreen(), QGuiApplication::screens().at(0));
    Open({1});
    EXPECT_TRUE(Action(TActionId::DoubleEcran).isEnabled());
    EXPECT_TRUE(Action(TActionId::CheckCourse).isEnabled());
    EXPECT_FALSE(Action(TActionId::CheckCourse).isChecked()) << "nothing shown yet";
    EXPECT_FALSE(Ecran().isVisible());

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

    Action(TActionId::CheckSerie).trigger();
    EXPECT_TRUE(Ecran().isVisible());
    EXPECT_EQ(Ecran().PageControl().currentIndex(), TDoubleEcran::PageSerie);
    EXPECT_TRUE(Action(TActionId::CheckSerie).isChecked());
    EXPECT_FALSE(Action(TActionId::CheckCourse).isChecked());

    Action(TActionId::CheckSerie).trigger();
    EXPECT_FALSE(Ecran().isVisible()) << "the checked entry unchecks and hides the screen";
    EXPECT_FALSE(Action(TActionId::CheckSerie).isChecked());
    EXPECT_FALSE(Action(TActionId::CheckCourse).isChecked());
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
    main->DoubleEcran().SetCoin(coin);
    ASSERT_TRUE(Ecran().LblCoin().isVisible());
    const QRect rect = Ecran().LblCoin().geometry();
    EXPECT_EQ(rect.size(), QSize(120, 120));
    EXPECT_EQ(rect.right(), Ecran().width() - 1 - 12);
    EXPECT_EQ(rect.bottom(), Ecran().height() - 1 - 12);
    const QImage vu = Ecran().grab().toImage();
    EXPECT_EQ(vu.pixelColor(rect.center()), QColor(Qt::white)) << "drawn over the black page";
    Action(TActionId::CheckSerie).trigger();
    EXPECT_TRUE(Ecran().LblCoin().isVisible());

    main->DoubleEcran().SetCoin(QImage());
    EXPECT_FALSE(Ecran().LblCoin().isVisible());
}

TEST_F(DoubleEcranWindow, TheHeatTableIsScaledToTheScreenWidth)
{
    Open({1});
    Action(TActionId::CheckSerie).trigger();
    Selectionne(main->Tree().ItemManche(Serie(0)->Manches[0]));
    ASSERT_EQ(Ecran().GrilleTable().width(), 1288);
    EXPECT_EQ(Titre(), u"Mini - Série 1 - Manche 1"_s);
    EXPECT_EQ(Ecran().LblTemps().text(), u"00:00:00"_s);
    const QTableView& grille = Ecran().GrilleTable();
    ASSERT_EQ(ColumnCount(grille), 9) << "the 700 pixels of the heat table, with Km/h";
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
    for (const TTexteCoupe& coupe : TextesCoupes(Ecran()))
        ADD_FAILURE() << coupe.widget.toStdString() << ": " << coupe.texte.toStdString();

    ASSERT_EQ(Ecran().LbOrdre().count(), 4);
    EXPECT_EQ(Ecran().LbOrdre().item(0)->text(), u"P|N°|Nom|T|Écart 1er|Écart préc."_s);
    EXPECT_EQ(Ecran().LbOrdre().item(1)->text(), u"1|1|Pilote 1|0"_s);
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
    const auto champsEntiers = [&](const QStringList& lignes) {
        main->DoubleEcran().PushOrder(lignes);
        const QListWidget& liste = Ecran().LbOrdre();
        const QFontMetrics mesure(liste.font());
        const int largeur = liste.viewport()->width();
        for (const QString& ligne : lignes) {
            const auto champs = DisposeLigneOrdre(ligne, largeur, false).champs;
            for (std::size_t i = 0; i + 1 < champs.size(); ++i)
                EXPECT_LT(champs[i].x + mesure.horizontalAdvance(champs[i].texte), champs[i + 1].x)
                    << champs[i].texte.toStdString();
            EXPECT_LE(champs.back().x + mesure.horizontalAdvance(champs.back().texte), largeur);
        }
        return liste.font().pointSizeF();
    };
    const double courte = champsEntiers({u"P|N°|Nom|T|Écart 1er|Écart préc."_s, u"1|1|Zoé|5"_s});
    EXPECT_EQ(courte, TailleOrdre(Ecran().width()));
    const double longue = champsEntiers(
        {u"P|N°|Nombre|Vueltas completadas|Diferencia con el primero|Diferencia con el anterior"_s,
         u"1|1|Zoé|5"_s});
    EXPECT_LT(longue, courte);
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
    EXPECT_EQ(QApplication::activeWindow(), main.get());
    QTest::mouseClick(&manche->BtArrivee(), Qt::LeftButton);
}

TEST_F(DoubleEcranWindow, BlackAndWhiteTurnsTheScreenWhiteOnBlackAtOnce)
{
    Open({1});
    Action(TActionId::CheckSerie).trigger();
    Selectionne(main->Tree().ItemManche(Serie(0)->Manches[0]));
    QTableView& grille = Ecran().GrilleTable();
    const QPoint fond = grille.visualRect(grille.model()->index(2, 7)).bottomRight() - QPoint(3, 3);
    EXPECT_EQ(grille.grab().toImage().pixelColor(fond), QColor(208, 240, 255));

    Settings().AffNoirEtBlanc = true;
    SettingsEvents().Notify();
    ASSERT_TRUE(main->DoubleEcran().NoirEtBlanc());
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
    Settings().TempsDoubleAffichage = 4;
    Open({2, 0});
    Action(TActionId::CheckCourse).trigger();
    SelectionneSeries();
    EXPECT_EQ(main->TimerDoubleEcran().interval(), 100);
    EXPECT_EQ(Beat(), u"Mini - Série 1 - Manche 1 | page 1 | 4000"_s);
    EXPECT_EQ(Beat(), u"Mini - Série 1 - Manche 2 | page 1 | 4000"_s);
    EXPECT_EQ(Beat(), u"Série 2 | page 1 | 4000"_s);
    EXPECT_EQ(Beat(), u"Mini - Série 1 - Manche 1 | page 1 | 4000"_s);

    // A pilot selected stops the cycle; the series selected again restart it from the start.
    Selectionne(main->Tree().ItemPilote(Categorie()->Pilotes[0]));
    EXPECT_EQ(Beat(), u"Mini - Série 1 - Manche 1 | page 1 | 4000"_s);
    EXPECT_EQ(Beat(), u"Mini - Série 1 - Manche 1 | page 1 | 4000"_s);
    SelectionneSeries();
    EXPECT_EQ(main->TimerDoubleEcran().interval(), 100);
    EXPECT_EQ(Beat(), u"Mini - Série 1 - Manche 1 | page 1 | 4000"_s);
    EXPECT_EQ(Beat(), u"Mini - Série 1 - Manche 2 | page 1 | 4000"_s);
}

TEST_F(DoubleEcranWindow, CycleShowsTheStandingsOnTheTablePageThenGoesBack)
{
    Open({0, 0, 2});
    Action(TActionId::CheckCourse).trigger();
    SelectionneSeries();
    EXPECT_EQ(Beat(), u"Série 1 | page 1 | 5000"_s);
    EXPECT_EQ(Beat(), u"Série 2 | page 1 | 5000"_s);
    EXPECT_EQ(Beat(), u"Mini - Série 3 - Manche 1 | page 1 | 5000"_s);
    EXPECT_EQ(Beat(), u"Mini - Série 3 - Manche 2 | page 1 | 5000"_s);
    EXPECT_EQ(Beat(), u"Classement - Mini-Z - 1/28 | page 0 | 15000"_s);
    EXPECT_TRUE(Action(TActionId::CheckSerie).isChecked()) << "the marks follow the page";
    EXPECT_EQ(CellText(Ecran().GrilleTable(), 0, 1), u"Nom"_s);
    EXPECT_EQ(Beat(), u"Série 1 | page 1 | 5000"_s);

    // Stopped while the standings show: the page before them comes back.
    EXPECT_EQ(Beat(), u"Série 2 | page 1 | 5000"_s);
    EXPECT_EQ(Beat(), u"Mini - Série 3 - Manche 1 | page 1 | 5000"_s);
    EXPECT_EQ(Beat(), u"Mini - Série 3 - Manche 2 | page 1 | 5000"_s);
    EXPECT_EQ(Beat(), u"Classement - Mini-Z - 1/28 | page 0 | 15000"_s);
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
    ASSERT_TRUE(document->SupprimerCategorie(*Categorie()));
    EXPECT_EQ(Beat(), u"Mini - Série 1 - Manche 1 | page 1 | 5000"_s);
    EXPECT_EQ(main->Rotation().Source(), nullptr);
}

TEST_F(DoubleEcranWindow, UnpluggingThePublicMonitorHidesTheScreen)
{
    Open({1});
    Action(TActionId::CheckCourse).trigger();
    ASSERT_TRUE(Ecran().isVisible());

    emit qApp->screenRemoved(Public());
    EXPECT_FALSE(Ecran().isVisible()) << "never full screen over the organiser's monitor";
    EXPECT_FALSE(Action(TActionId::CheckCourse).isChecked());
    EXPECT_FALSE(Action(TActionId::DoubleEcran).isEnabled());
    EXPECT_FALSE(Action(TActionId::CheckCourse).isEnabled());
    EXPECT_FALSE(main->TimerDoubleEcran().isActive());

    emit qApp->screenAdded(Public());
    EXPECT_TRUE(Action(TActionId::DoubleEcran).isEnabled());
    Action(TActionId::CheckCourse).trigger();
    EXPECT_TRUE(Ecran().isVisible());
    EXPECT_EQ(Ecran().screen(), Public());
}

} // namespace
