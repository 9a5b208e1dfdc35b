// korv-tour: opens a half-run race night in the real program and takes a picture of every
// window and page, driving them through their own controls.
//
//   korv-tour DIR fr|en|es [LAPZ_DEVICE]
//
// Pictures land in DIR as LANG-NN-name.png; one line per picture, "file<TAB>what it shows", is
// appended to DIR/index.txt. Every text a picture shows cut (elided, clipped, hidden behind a
// chevron or a scrollbar) is appended to DIR/cut.txt as "language<TAB>file<TAB>widget<TAB>text".
// The first start takes the language of the system: LANG decides (French or English; for Spanish
// the tour then chooses it, as the options would). With
// LAPZ_DEVICE (a pseudo-terminal of lapz-sim) the program uses it as its LapZ receiver. A notifier
// box is never shown: its text is written to the standard error and a question is answered yes.

#include "TourRace.h"

#include "app/FProgramme.h"
#include "devices/USound.h"
#include "document/UCourseDemo.h"
#include "document/UDocument.h"
#include "heat/FManche.h"
#include "live/ULiveServeur.h"
#include "model/UCourse.h"
#include "practice/FEntrainement.h"
#include "practice/ULapRecord.h"
#include "reports/FSortie.h"
#include "screen/FDoubleEcran.h"
#include "shell/FSplashScreen.h"
#include "support/FNotifier.h"
#include "support/Time_.h"
#include "support/ULang.h"
#include "support/USettings.h"
#include "track/FNewTrack.h"
#include "track/FPiste.h"
#include "track/MainBuilder.h"
#include "track/UTrack.h"
#include "widgets/FDockPanel.h"
#include "widgets/FTextesCoupes.h"
#include "windows/FChoixKesto.h"
#include "windows/FClassement.h"
#include "windows/FFichiers.h"
#include "windows/FGuide.h"
#include "windows/FLstPilotes.h"
#include "windows/FOptions.h"
#include "windows/FPilote.h"
#include "windows/FRaceTree.h"
#include "windows/FSaison.h"
#include "windows/Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Answers every question yes without a box, but the one the tour pictures: that one is the
// program's real box, photographed, then closed, which answers no.
class TNotifierTour : public TNotifier
{
public:
    void Message(const QString& texte) override { Ecrit(u"message"_s, texte); }
    void Erreur(const QString& texte) override { Ecrit(u"error"_s, texte); }
    TReponse Question(const QString& texte, TBoutons boutons) override;

    std::function<void(QWidget&)> photoQuestion;

private:
    static void Ecrit(const QString& genre, const QString& texte)
    {
        std::fprintf(stderr, "korv-tour: %s: %s\n", qPrintable(genre), qPrintable(texte));
    }
};

class TSilence : public TSoundOut
{
public:
    void Play(const QString&) override {}
};

// Nothing is heard; a word ends at once.
class TMots : public TWordOut
{
public:
    void Play(const QString&) override
    {
        if (OnEnded)
            QTimer::singleShot(0, OnEnded);
    }
};

// "New" in the track builder draws a 10 m by 6 m hall; nothing is loaded, saved or printed.
class TTrackDialogsTour : public TTrackDialogs
{
public:
    bool NouvellePiste(QWidget*, TTailleNouvelle& taille) override
    {
        taille = TTailleNouvelle{};
        return true;
    }
    QString OuvrirPiste(QWidget*, const QString&) override { return {}; }
    QString EnregistrerPiste(QWidget*, const QString&) override { return {}; }
    QString EnregistrerImage(QWidget*, const QString&) override { return {}; }
    bool Imprimante(QWidget*, QPrinter&) override { return false; }
};

void Attend(int ms)
{
    QTest::qWait(ms);
}

class TTour
{
public:
    TTour(const QString& dossier, const QString& langue)
        : dossier_(dossier)
        , langue_(langue)
        , index_(QDir(dossier).filePath(u"index.txt"_s))
        , coupes_(QDir(dossier).filePath(u"cut.txt"_s))
    {
        for (QFile* fichier : {&index_, &coupes_})
            if (!fichier->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
                qFatal("korv-tour: cannot write %s", qPrintable(fichier->fileName()));
    }

    // The widget as it is drawn now, with the line that says what it shows.
    void Photo(QWidget& widget, const QString& nom, const QString& legende)
    {
        Attend(150);
        Releve(widget, Enregistre(widget.grab(), nom, legende));
    }

    // The window with a menu or a box drawn over it at place, as the user sees them together.
    void PhotoPar(QWidget& fenetre, QWidget& dessus, QPoint place, const QString& nom,
                  const QString& legende)
    {
        Attend(150);
        QPixmap image = fenetre.grab();
        QPainter peintre(&image);
        peintre.drawPixmap(place, dessus.grab());
        peintre.end();
        const QString fichier = Enregistre(image, nom, legende);
        Releve(fenetre, fichier);
        Releve(dessus, fichier);
    }

    // The page at url as Debian's chromium draws it headless in a window of taille; the event
    // loop turns meanwhile, since the page's server lives in this program.
    void PhotoNavigateur(const QString& url, const QSize& taille, const QString& nom,
                         const QString& legende)
    {
        const QString chromium = QStandardPaths::findExecutable(u"chromium"_s);
        if (chromium.isEmpty()) {
            std::fprintf(stderr, "korv-tour: no chromium, no picture of %s\n", qPrintable(url));
            return;
        }
        const QString fichier = Fichier(nom);
        QTemporaryDir profil;
        QStringList arguments{u"--headless"_s,
                              u"--disable-gpu"_s,
                              u"--disable-background-networking"_s,
                              u"--disable-component-update"_s,
                              u"--disable-sync"_s,
                              u"--no-first-run"_s,
                              u"--hide-scrollbars"_s,
                              u"--default-background-color=00000000"_s,
                              u"--virtual-time-budget=4000"_s,
                              u"--user-data-dir="_s + profil.path(),
                              u"--window-size=%1,%2"_s.arg(taille.width()).arg(taille.height()),
                              u"--screenshot="_s + QDir(dossier_).filePath(fichier),
                              u"--lang="_s + langue_,
                              u"--accept-lang="_s + langue_};
        if (geteuid() == 0)
            arguments << u"--no-sandbox"_s;
        QProcess navigateur;
        navigateur.start(chromium, arguments + QStringList{url});
        for (int i = 0; i < 1200 && navigateur.state() != QProcess::NotRunning; ++i)
            Attend(50);
        if (navigateur.state() != QProcess::NotRunning ||
            !QFile::exists(QDir(dossier_).filePath(fichier)))
            qFatal("korv-tour: chromium drew no %s", qPrintable(fichier));
        Indexe(fichier, legende);
    }

private:
    // The next picture's file name.
    QString Fichier(const QString& nom)
    {
        return u"%1-%2-%3.png"_s.arg(langue_).arg(++numero_, 2, 10, QChar(u'0')).arg(nom);
    }
    void Indexe(const QString& fichier, const QString& legende)
    {
        index_.write((fichier + u'\t' + legende + u'\n').toUtf8());
        index_.flush();
        std::fprintf(stderr, "korv-tour: %s\n", qPrintable(fichier));
    }
    QString Enregistre(const QPixmap& image, const QString& nom, const QString& legende)
    {
        const QString fichier = Fichier(nom);
        if (!image.save(QDir(dossier_).filePath(fichier)))
            qFatal("korv-tour: cannot write %s", qPrintable(fichier));
        Indexe(fichier, legende);
        return fichier;
    }
    void Releve(const QWidget& widget, const QString& fichier)
    {
        for (const TTexteCoupe& coupe : TextesCoupes(widget)) {
            const QString ligne =
                QStringList{langue_, fichier, coupe.widget, coupe.texte.simplified()}.join(u'\t');
            coupes_.write((ligne + u'\n').toUtf8());
            std::fprintf(stderr, "korv-tour: cut: %s\n", qPrintable(ligne));
        }
        coupes_.flush();
    }

public:
    // Runs ouvre, which opens a modal window; while the window runs, dedans takes its pictures,
    // then the window is closed.
    static void Modale(const std::function<void()>& ouvre,
                       const std::function<void(QWidget&)>& dedans)
    {
        bool vu = false;
        QTimer::singleShot(400, [&] {
            QWidget* fenetre = QApplication::activeModalWidget();
            if (fenetre == nullptr)
                return;
            vu = true;
            dedans(*fenetre);
            fenetre->close();
        });
        ouvre();
        if (!vu)
            std::fprintf(stderr, "korv-tour: no modal window opened\n");
    }

private:
    QString dossier_;
    QString langue_;
    QFile index_;
    QFile coupes_;
    int numero_ = 0;
};

TReponse TNotifierTour::Question(const QString& texte, TBoutons boutons)
{
    if (!photoQuestion) {
        Ecrit(u"question (yes)"_s, texte);
        return TReponse::Oui;
    }
    Ecrit(u"question (pictured, no)"_s, texte);
    TReponse reponse = TReponse::Non;
    TTour::Modale([&] { reponse = TMessageBoxNotifier().Question(texte, boutons); },
                  std::exchange(photoQuestion, {}));
    return reponse;
}

template <typename T> T& Enfant(QWidget& parent, const QString& nom)
{
    T* enfant = parent.findChild<T*>(nom);
    if (enfant == nullptr)
        qFatal("korv-tour: %s has no %s", parent.metaObject()->className(), qPrintable(nom));
    return *enfant;
}

void Selectionne(TFMain& window, QTreeWidgetItem* item)
{
    window.Tree().setCurrentItem(item);
    Attend(100);
}

void Onglets(TTour& tour, QTabWidget& onglets, QWidget& photo, const QString& nom,
             const QString& legende)
{
    for (int i = 0; i < onglets.count(); ++i) {
        if (!onglets.isTabVisible(i))
            continue;
        onglets.setCurrentIndex(i);
        tour.Photo(photo, u"%1-%2"_s.arg(nom).arg(i + 1),
                   u"%1, page \"%2\""_s.arg(legende, onglets.tabText(i).remove(u'&')));
    }
}

// The season window, opened from the tools menu; its season chosen in its open dialog. Its
// Mini-Z standings (a result dropped, the missing race named), Zoé's two spellings merged by
// hand, the Buggy standings, the season on the public screen and on the live page.
void VisiteSaison(TTour& tour, TProgramme& programme, const QString& fichier)
{
    TFMain& window = programme.Window();
    window.Action(TActionId::Saison).trigger();
    TFrmSaison& saison = programme.Saison();
    Attend(200);
    TTour::Modale([&] { Enfant<QPushButton>(saison, u"BtOuvrir"_s).click(); },
                  [&](QWidget& dialogue) {
                      auto& nom = Enfant<QLineEdit>(dialogue, u"fileNameEdit"_s);
                      nom.setText(fichier);
                      QTest::keyClick(&nom, Qt::Key_Return);
                  });
    Attend(200);
    tour.Photo(saison, u"season"_s,
               u"Season window: Mini-Z standings over three race nights, the worst result of each "
               u"pilot struck through, the missing fourth race named"_s);

    QTableView& table = saison.Grille();
    const auto rangee = [&table](const QString& nom) {
        for (int row = 0; row < table.model()->rowCount(); ++row)
            if (table.model()->index(row, 1).data().toString() == nom)
                return row;
        qFatal("korv-tour: the season has no %s", qPrintable(nom));
    };
    table.clearSelection();
    for (const auto& [nom, touches] : {std::pair{u"Zoé Lefèvre"_s, Qt::NoModifier},
                                       std::pair{u"Z. Lefèvre"_s, Qt::ControlModifier}}) {
        const QRect cellule = table.visualRect(table.model()->index(rangee(nom), 1));
        QTest::mouseClick(table.viewport(), Qt::LeftButton, touches, cellule.center());
    }
    tour.Photo(saison, u"season-merge"_s,
               u"Season window: the two spellings of one pilot chosen to be merged"_s);
    Enfant<QPushButton>(saison, u"BtFusionner"_s).click();
    table.selectRow(rangee(u"Zoé Lefèvre"_s));
    tour.Photo(saison, u"season-merged"_s,
               u"Season window after the merge, kept in the season file"_s);

    if (window.FrmDoubleEcran().Disponible()) {
        window.Action(TActionId::CheckSerie).trigger();
        Enfant<QPushButton>(saison, u"BtDoubleEcran"_s).click();
        Attend(300);
        tour.Photo(window.FrmDoubleEcran(), u"second-screen-season"_s,
                   u"Second screen showing the season standings"_s);
        window.Action(TActionId::CheckSerie).trigger();
    }
    // The whole page, as long as a phone scrolls it: the season comes after the standings.
    if (programme.Live().Actif())
        tour.PhotoNavigateur(u"http://127.0.0.1:%1/"_s.arg(programme.Live().Port()),
                             QSize(390, 2400), u"live-season"_s,
                             u"Live results page on a phone, whole: the season after the "
                             u"standings, dropped results struck through"_s);

    saison.Categories().setCurrentIndex(1);
    tour.Photo(saison, u"season-buggy"_s, u"Season window: the Buggy standings"_s);
    saison.close();
}

void Visite(TTour& tour, TProgramme& programme, TCourse& course, TNotifierTour& notifier,
            const QString& fichierSaison)
{
    TFMain& window = programme.Window();
    TCategorie& miniZ = *course.Categories[0];
    TCategorie& buggy = *course.Categories[1];
    // An organiser's mouse over the tree sends its hint away.
    QTest::mouseMove(window.Tree().viewport(), QPoint(120, 200));
    tour.Photo(window, u"main"_s, u"Main window: the race tree with two categories"_s);

    window.SelectionnePilote(miniZ.Pilotes[0]);
    Attend(100);
    tour.Photo(window, u"pilot-editor"_s,
               u"Pilot editor: a pilot with frequencies, transponder and photo"_s);
    TTour::Modale([&] { QTest::mouseClick(&programme.Editeur().ImgKesto(), Qt::LeftButton); },
                  [&](QWidget& choix) {
                      auto& pages = static_cast<TFrmChoixKesto&>(choix).PageControl();
                      Onglets(tour, pages, choix, u"photo-chooser"_s, u"Photo chooser"_s);
                  });

    Selectionne(window, window.Tree().ItemFixe(&miniZ, TNoeud::Pilotes));
    Onglets(tour, programme.LstPilotes().Pages(), window, u"pilot-list"_s, u"Pilot lists"_s);

    TTour::Modale([&] { window.Action(TActionId::BankPilote).trigger(); },
                  [&](QWidget& bank) { tour.Photo(bank, u"pilot-bank"_s, u"Pilot bank"_s); });

    Selectionne(window, window.Tree().ItemSerie(miniZ.Series[1]));
    tour.Photo(window, u"series"_s, u"Series window: the second Mini-Z series"_s);

    Selectionne(window, window.Tree().ItemFixe(&miniZ, TNoeud::Classement));
    tour.Photo(window, u"standings-laps"_s, u"Standings of Mini-Z, general ranking by laps"_s);
    QTabBar& ongletsClassement = Enfant<QTabBar>(programme.Classement(), u"TabControl"_s);
    ongletsClassement.setCurrentIndex(1);
    tour.Photo(window, u"standings-series"_s, u"Standings of Mini-Z, tab of the first series"_s);
    ongletsClassement.setCurrentIndex(0);
    Enfant<QRadioButton>(programme.Classement(), u"RbCalculPoint"_s).click();
    tour.Photo(window, u"standings-points"_s, u"Standings of Mini-Z by points"_s);
    Selectionne(window, window.Tree().ItemFixe(&buggy, TNoeud::Classement));
    tour.Photo(window, u"standings-buggy"_s,
               u"Standings of Buggy, by points (the category's method)"_s);

    // The heat: lapz-sim's cars 1 to 6 are the pilots of the first series.
    TManche& aCourir = *miniZ.Series[0]->Manches[2];
    window.SelectionneManche(&aCourir);
    Attend(200);
    TFrmManche& manche = programme.Manche();
    tour.Photo(window, u"heat-before"_s, u"Heat window before the start"_s);
    if (manche.BtnTestLapZ().isVisible())
        TTour::Modale([&] { manche.BtnTestLapZ().click(); },
                      [&](QWidget& test) {
                          Attend(1500);
                          tour.Photo(test, u"lapz-test"_s,
                                     u"LapZ test of the round's transponders"_s);
                      });
    manche.BtDepart().click();
    Attend(4500);
    // Cars without a receiver are counted from their buttons.
    for (int tour = 0; tour < 3 && !Settings().LapZ; ++tour)
        for (int voiture = 0; voiture < 6; ++voiture) {
            manche.Bouton(voiture).click();
            Attend(120 + 40 * voiture);
        }
    // The marshal takes a lap away from car 1: Backspace, then the car's key.
    for (const auto& [key, texte] :
         {std::pair{Qt::Key_Backspace, u"\b"_s}, std::pair{Qt::Key_1, u"1"_s}}) {
        QKeyEvent appui(QEvent::KeyPress, key, Qt::NoModifier, texte);
        QApplication::sendEvent(&manche, &appui);
    }
    manche.PageControl().setCurrentIndex(0);
    tour.Photo(window, u"heat-during"_s,
               u"Heat window during the heat, car 1's lap taken away marked corrected"_s);
    // The live results switched on for the phones of the hall, on the loopback and a port the
    // system chooses: a phone-sized page and the video overlay.
    Settings().Live = {true, 0, u"127.0.0.1"_s, true};
    SettingsEvents().Notify();
    if (programme.Live().Actif()) {
        const QString adresse = u"http://127.0.0.1:%1"_s.arg(programme.Live().Port());
        Attend(300);
        tour.Photo(window, u"live-status"_s,
                   u"Main window with the live results' address in the status bar"_s);
        tour.PhotoNavigateur(adresse + u"/"_s, QSize(390, 844), u"live-phone"_s,
                             u"Live results page on a 390 x 844 phone during the heat"_s);
        tour.PhotoNavigateur(adresse + u"/overlay"_s, QSize(640, 360), u"live-overlay"_s,
                             u"Live running order for a video stream (transparent)"_s);
    } else {
        std::fprintf(stderr, "korv-tour: the live results did not start: %s\n",
                     qPrintable(programme.Live().Erreur()));
    }
    if (window.FrmDoubleEcran().Disponible()) {
        window.Action(TActionId::CheckCourse).trigger();
        Attend(300);
        tour.Photo(window.FrmDoubleEcran(), u"second-screen-heat"_s,
                   u"Second screen during the heat, the live results' QR code in its corner"_s);
    }
    // The race director stops the race: the red flag, in the heat window and on the screen.
    manche.BtDrapeau().click();
    Attend(1200);
    tour.Photo(window, u"heat-red-flag"_s,
               u"Heat window under the red flag: the clock stopped, Resume and Restart offered"_s);
    if (window.FrmDoubleEcran().Disponible())
        tour.Photo(window.FrmDoubleEcran(), u"second-screen-red-flag"_s,
                   u"Second screen under the red flag"_s);
    if (programme.Live().Actif())
        tour.PhotoNavigateur(u"http://127.0.0.1:%1/"_s.arg(programme.Live().Port()),
                             QSize(390, 844), u"live-red-flag"_s,
                             u"Live results page on a phone under the red flag"_s);
    manche.BtReprise().click();
    Attend(4500);
    // Heats in sequence: once stopped, the next round waits for the end of the break.
    Settings().EnchainerManches = true;
    manche.BtArrivee().click();
    Attend(600);
    tour.Photo(window, u"heat-sequence"_s,
               u"Heats in sequence: the next round opened, its start counted down"_s);
    if (window.FrmDoubleEcran().Disponible())
        tour.Photo(window.FrmDoubleEcran(), u"second-screen-sequence"_s,
                   u"Second screen: the next heat's pilots and the time before its start"_s);
    // Off again: the next beat ends the wait.
    Settings().EnchainerManches = false;
    Attend(1200);
    window.SelectionneManche(&aCourir);
    Attend(300);
    manche.PageControl().setCurrentIndex(0);
    tour.Photo(window, u"heat-corrected"_s,
               u"Heat results after the heat: car 1's laps and total marked corrected"_s);
    Onglets(tour, manche.PageControl(), window, u"heat-after"_s, u"Heat window after the heat"_s);
    Selectionne(window, window.Tree().ItemManche(miniZ.Series[0]->Manches[0]));
    manche.PageControl().setCurrentIndex(0);
    tour.Photo(window, u"heat-audit"_s,
               u"A finished round whose lap times hide a missed crossing, listed beside them"_s);

    if (window.FrmDoubleEcran().Disponible()) {
        Selectionne(window, window.Tree().ItemSerie(miniZ.Series[1]));
        window.Action(TActionId::CheckSerie).trigger();
        Attend(300);
        tour.Photo(window.FrmDoubleEcran(), u"second-screen-series"_s,
                   u"Second screen showing a series"_s);
        window.Action(TActionId::CheckSerie).trigger();
    } else {
        std::fprintf(stderr, "korv-tour: one monitor only, no second screen\n");
    }

    // The finals, generated from the Mini-Z standings.
    Selectionne(window, window.Tree().ItemFixe(&miniZ, TNoeud::Classement));
    Enfant<QPushButton>(programme.Classement(), u"BtGenerationFinale"_s).click();
    Attend(200);
    tour.Photo(window, u"finals-series"_s,
               u"Main window after the finals were generated: their category opened, its first "
               u"series shown"_s);

    // The Edit menu names what it would take back; deleting results is asked first.
    QMenu& edition = window.MenuEdition();
    const QPoint sousMenu(window.menuBar()->actionGeometry(edition.menuAction()).bottomLeft());
    edition.popup(window.mapToGlobal(sousMenu));
    tour.PhotoPar(window, edition, sousMenu, u"edit-menu"_s,
                  u"Edit menu after the finals were generated"_s);
    edition.hide();
    Selectionne(window, window.Tree().ItemSerie(miniZ.Series[0]));
    notifier.photoQuestion = [&tour, &window](QWidget& question) {
        const QPoint milieu((window.width() - question.width()) / 2,
                            (window.height() - question.height()) / 2);
        tour.PhotoPar(window, question, milieu, u"delete-question"_s,
                      u"Question before a series with finished rounds is deleted (answered No)"_s);
    };
    window.Action(TActionId::SupprimerSerie).trigger();

    Selectionne(window, window.Tree().ItemFixe(&miniZ, TNoeud::Piste));
    auto& piste = static_cast<TFrmPiste&>(*window.Dock().PageVisible());
    piste.Builder().Action(TTrackAction::New).trigger();
    tour.Photo(window, u"track-builder"_s, u"Track builder with a new 10 m by 6 m track"_s);

    VisiteSaison(tour, programme, fichierSaison);

    TTour::Modale(
        [&] { window.Action(TActionId::Options).trigger(); },
        [&](QWidget& fenetre) {
            auto& options = static_cast<TFrmOptions&>(fenetre);
            Onglets(tour, options.PageControl(), options, u"options"_s, u"Options"_s);
            options.PageControl().setCurrentIndex(TFrmOptions::Manches);
            for (QTabWidget* manches :
                 options.PageControl().widget(TFrmOptions::Manches)->findChildren<QTabWidget*>()) {
                manches->setCurrentIndex(1);
                tour.Photo(options, u"options-finals"_s,
                           u"Options, rounds page, settings of the finals"_s);
            }
            for (int i = 0; i < options.PageControl().count(); ++i) {
                options.PageControl().setCurrentIndex(i);
                if (!options.CbUseWiimote().isVisible())
                    continue;
                if (!options.CbUseWiimote().isChecked())
                    options.CbUseWiimote().click();
                TTour::Modale([&] { options.BtConfigWiimote().click(); },
                              [&](QWidget& wiimote) {
                                  tour.Photo(wiimote, u"wiimote"_s, u"Wiimote configuration"_s);
                              });
                break;
            }
            options.BtAnnuler().click();
        });

    TTour::Modale(
        [&] { window.Action(TActionId::Training).trigger(); },
        [&](QWidget& fenetre) {
            auto& training = static_cast<TFrmEntrainement&>(fenetre);
            for (const char touche : {'1', '2', '3', '1', '2', '1'}) {
                QTest::keyClick(&training, touche);
                Attend(350);
            }
            const struct
            {
                QRadioButton& vue;
                QString nom;
                QString legende;
            } vues[] = {
                {training.RbModePublic(), u"training-public"_s, u"Training, public view"_s},
                {training.RbModeListe(), u"training-list"_s, u"Training, list view"_s},
                {training.RbModeChrono(), u"training-chrono"_s, u"Training, chronological view"_s},
            };
            for (const auto& vue : vues) {
                vue.vue.click();
                tour.Photo(training, vue.nom, vue.legende);
            }
        });
    if (window.Action(TActionId::LapRecordLapZ).isEnabled())
        TTour::Modale([&] { window.Action(TActionId::LapRecordLapZ).trigger(); },
                      [&](QWidget& fenetre) {
                          Attend(2500);
                          tour.Photo(fenetre, u"lap-record-lapz"_s, u"Lap records with LapZ"_s);
                      });
    // Opened with LapZ off, the LapZ windows say so.
    const bool lapZ = Settings().LapZ;
    Settings().LapZ = false;
    TTour::Modale([&] { window.Action(TActionId::Training).trigger(); },
                  [&](QWidget& fenetre) {
                      tour.Photo(fenetre, u"training-lapz-off"_s,
                                 u"Training opened with LapZ off"_s);
                  });
    TTour::Modale([&] { window.Action(TActionId::LapRecordLapZ).trigger(); },
                  [&](QWidget& fenetre) {
                      tour.Photo(fenetre, u"lap-record-lapz-off"_s,
                                 u"Lap records with LapZ, opened with LapZ off"_s);
                  });
    Settings().LapZ = lapZ;
    if (window.Action(TActionId::LapRecord).isEnabled())
        TTour::Modale([&] { window.Action(TActionId::LapRecord).trigger(); },
                      [&](QWidget& fenetre) {
                          tour.Photo(fenetre, u"lap-record-webcam"_s,
                                     u"Lap records with the webcam"_s);
                      });
    TTour::Modale([&] { window.Action(TActionId::About).trigger(); },
                  [&](QWidget& about) { tour.Photo(about, u"about"_s, u"About"_s); });
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"Korv"_s);
    QApplication::setApplicationVersion(QStringLiteral(KORV_VERSION));
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 3 || !QStringList{u"fr"_s, u"en"_s, u"es"_s}.contains(arguments.at(2))) {
        std::fprintf(stderr, "usage: korv-tour DIR fr|en|es [LAPZ_DEVICE]\n");
        return 2;
    }
    const QString langue = arguments.at(2);
    QTemporaryDir temp;
    const QString fichier = temp.filePath(u"soiree.run"_s);
    TNotifierTour notifier;
    TQtFileDialogs dialogs;
    TQtSortieTables sortie;
    TTrackDialogsTour trackDialogs;
    TSilence silence;
    TMots mots;
    TProgramme programme({notifier, dialogs, sortie, trackDialogs, silence, mots});
    // The options read the settings as the programme is built; the tour's own come after.
    Settings().SetTempsMiniParTour(1);
    Settings().AutoSave = false;
    if (arguments.size() > 3) {
        Settings().LapZ = true;
        Settings().LapZDevice = arguments.at(3);
    }
    const bool francais = Settings().Langage.compare(TLang::Francais(), Qt::CaseInsensitive) == 0;
    if (francais != (langue == u"fr"_s)) {
        std::fprintf(stderr, "korv-tour: the first start chose %s; start with LANG=%s\n",
                     qPrintable(Settings().Langage), francais ? "en_GB.UTF-8" : "fr_FR.UTF-8");
        return 1;
    }
    if (langue == u"es"_s) {
        Settings().Langage = u"espanol"_s;
        Lang().Charge(Settings().Langage);
    }
    {
        // Written once the language of the tour is loaded: its series and rounds are titled in
        // that language, as a club using it would have them.
        std::unique_ptr<TCourse> fixture = CourseDemo();
        // The Mini-Z track, whose length gives the speeds of its heats.
        const QString piste = temp.filePath(u"mini-z.trk"_s);
        TTrack(QString()).SaveToFile(piste);
        fixture->Categories[0]->Piste = piste;
        fixture->SaveToFile(fichier);
    }
    // A season of three race nights and a fourth not run yet, each pilot dropping his worst.
    const QString fichierSaison = temp.filePath(u"hiver.saison"_s);
    {
        TSaison saison;
        const QString titres[] = {u"Championnat d'hiver"_s, u"Winter championship"_s,
                                  u"Campeonato de invierno"_s};
        saison.Titre = titres[langue == u"fr"_s ? 0 : langue == u"en"_s ? 1 : 2];
        saison.ResultatsRetires = 1;
        for (int nuit = 1; nuit <= 4; ++nuit) {
            const QString nom = u"soiree-%1.run"_s.arg(nuit);
            if (nuit < 4)
                SoireeDeSaison(nuit)->SaveToFile(temp.filePath(nom));
            saison.Courses.append(nom);
        }
        saison.Enregistre(fichierSaison);
    }
    TTour tour(arguments.at(1), langue);
    {
        // As korv does, the splash comes before the main window.
        const TSystemClock clock;
        TFrmSplashScreen splash(clock);
        splash.show();
        Attend(800);
        tour.Photo(splash, u"splash"_s, u"Splash screen"_s);
        splash.close();
    }
    programme.Demarre(QString());
    Attend(300);
    TFMain& window = programme.Window();
    tour.Photo(window, u"welcome"_s, u"Main window at the first start: the welcome page"_s);
    window.Action(TActionId::Guide).trigger();
    Attend(300);
    tour.Photo(*window.Guide(), u"guide"_s, u"User guide: its contents"_s);
    window.Guide()->close();
    window.Fichiers().Ouvrir(fichier);
    Attend(300);
    Visite(tour, programme, programme.Document().Course(), notifier, fichierSaison);
    return 0;
}
