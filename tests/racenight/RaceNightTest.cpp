// A whole meeting run through the real program, as an organiser runs it: every step through the
// windows' own controls, the cars from lapz-sim on a pseudo-terminal, and every result checked
// against korv-cli on the files the program wrote.

#include "TestMain.h"
#include "app/FProgramme.h"
#include "devices/ULapZ.h"
#include "document/UDocument.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSound.h"
#include "fakes/GridText.h"
#include "fakes/ProgrammeSeams.h"
#include "fakes/ScriptedFileDialogs.h"
#include "fakes/TestGlobals.h"
#include "fakes/WaitFor.h"
#include "heat/FManche.h"
#include "heat/UHeatEngine.h"
#include "heat/UHeatSession.h"
#include "heat/UJournalFichier.h"
#include "model/UCourse.h"
#include "practice/ULapRecord.h"
#include "reports/USerieTable.h"
#include "widgets/FDockPanel.h"
#include "windows/FClassement.h"
#include "windows/FOptions.h"
#include "windows/FPilote.h"
#include "windows/FRaceTree.h"
#include "windows/FSerie.h"
#include "windows/Main.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <deque>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Ends lapz-sim as Ctrl+C does (it removes its link); where there are no signals, at once.
void Interrompt(QProcess& sim)
{
#ifdef Q_OS_WIN
    sim.kill();
#else
    ::kill(static_cast<pid_t>(sim.processId()), SIGINT);
#endif
}

constexpr int NbPilotes = 12;
constexpr int ToursParManche = 3;
constexpr int TempsMiniSecondes = 1;

struct TPassage
{
    int ms;
    int id;
};

// Every car crosses the line a first time after more than the minimum lap, then laps at its own
// pace; car 2's transponder is read twice on one crossing, a lap the minimum lap filter drops.
std::vector<TPassage> Passages()
{
    std::vector<TPassage> passages;
    for (int id = 1; id <= NbPilotes; ++id) {
        int ms = 1100 + 40 * id;
        for (int n = 0; n <= ToursParManche + 1; ++n) {
            passages.push_back({ms, id});
            if (id == 2 && n == 1)
                passages.push_back({ms + 300, id});
            ms += 1100 + 25 * id + (n * 53 + id * 31) % 170;
        }
    }
    std::stable_sort(passages.begin(), passages.end(),
                     [](const TPassage& a, const TPassage& b) { return a.ms < b.ms; });
    return passages;
}

void Ecrit(const QString& chemin, const QString& texte)
{
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate)) << chemin.toStdString();
    fichier.write(texte.toUtf8());
}

QByteArray Lit(const QString& chemin)
{
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

struct TSortieCli
{
    int code = -1;
    QByteArray out;
    QByteArray err;
};

TSortieCli KorvCli(const QStringList& arguments)
{
    QProcess cli;
    cli.start(QString::fromUtf8(KORV_CLI), arguments);
    TSortieCli sortie;
    if (!cli.waitForFinished(60000))
        return sortie;
    sortie.code = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    sortie.out = cli.readAllStandardOutput();
    sortie.err = cli.readAllStandardError();
    return sortie;
}

// Typed key by key, accents included.
void Tape(QWidget& champ, const QString& texte)
{
    for (const QChar c : texte)
        QTest::sendKeyEvent(QTest::Click, &champ, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QStringList Colonne(const QTableView& grid, int col)
{
    QStringList textes;
    for (int row = 0; row < RowCount(grid); ++row)
        textes << CellText(grid, row, col).trimmed();
    return textes;
}

// The results grid of the heat window written as korv-cli's replay writes it.
QStringList LignesGrid(const QTableView& grid)
{
    QStringList lignes;
    QString entete;
    for (int col = 0; col < ColumnCount(grid); ++col)
        entete += HeadingText(grid, col) + u';';
    lignes << entete;
    for (int row = 0; row < RowCount(grid); ++row) {
        QString ligne;
        for (int col = 0; col < ColumnCount(grid); ++col)
            ligne += CellText(grid, row, col) + u';';
        lignes << ligne;
    }
    return lignes;
}

class RaceNightTest : public testing::Test
{
protected:
    RaceNightTest()
    {
        const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
        // Each run is the first start of a new account, run after run in one process: what an
        // earlier run stored (options, journals, shortcuts, the night's files) goes. Only the
        // fresh home this program made is emptied.
        const QFileInfoList entrees =
            QFileInfo(home).fileName().startsWith(u"korv-racenight-"_s)
                ? QDir(home).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                : QFileInfoList();
        for (const QFileInfo& entree : entrees) {
            if (entree.isDir() && !entree.isSymLink())
                QDir(entree.filePath()).removeRecursively();
            else
                QFile::remove(entree.filePath());
        }
        dossier = QDir(home).filePath(u"soiree"_s);
        QDir().mkpath(dossier);
        // The same passages for lapz-sim and as korv-cli's replay reads them.
        QString scriptSim = u"# ms transponder\n"_s;
        QString scriptReplay;
        for (const TPassage& passage : Passages()) {
            scriptSim += u"%1 %2\n"_s.arg(passage.ms).arg(passage.id);
            scriptReplay += u"%1 lapz %2\n"_s.arg(passage.ms).arg(passage.id);
        }
        Ecrit(Chemin(u"passages.txt"_s), scriptSim);
        Ecrit(Chemin(u"replay.txt"_s), scriptReplay);
        sim.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&sim, &QProcess::readyReadStandardOutput, &sim,
                         [this] { sortieSim += sim.readAllStandardOutput(); });
        sim.start(QString::fromUtf8(LAPZ_SIM), {u"--script"_s, Chemin(u"passages.txt"_s),
                                                u"--link"_s, Chemin(u"lapz"_s), u"--verbose"_s});
    }
    ~RaceNightTest() override
    {
        programme.reset();
        if (sim.state() != QProcess::NotRunning) {
            Interrompt(sim);
            sim.waitForFinished(5000);
        }
    }

    QString Chemin(const QString& nom) const { return QDir(dossier).filePath(nom); }

    // The stop commands the simulated receiver has taken so far.
    qsizetype ArretsRecus() const { return sortieSim.count("received #F$"); }

    // A start of the program: the program-wide singletons as a new process has them.
    void Demarre(const QString& fichier)
    {
        ResetGlobals();
        programme = std::make_unique<TProgramme>(
            TProgrammeSeams{notifier, dialogs, sortie, pistes, sons, mots});
        programme->Demarre(fichier);
        ASSERT_TRUE(WaitFor([this] { return Main().isActiveWindow(); }));
    }

    TFMain& Main() const { return programme->Window(); }
    TDocument& Document() const { return programme->Document(); }
    TRaceTree& Arbre() const { return Main().Tree(); }
    TDockPage* PageVisible() const { return Main().Dock().PageVisible(); }
    TCategorie& Categorie(int i) const { return *Document().Course().Categories[i]; }

    void Selectionne(QTreeWidgetItem* item)
    {
        ASSERT_NE(item, nullptr);
        Arbre().scrollToItem(item);
        QTest::mouseClick(Arbre().viewport(), Qt::LeftButton, {},
                          Arbre().visualItemRect(item).center());
        ASSERT_EQ(Arbre().currentItem(), item);
    }

    // Types into the line the tree opened for a new name, then Enter.
    void SaisitNomArbre(const QString& nom)
    {
        QLineEdit* ligne = nullptr;
        for (QLineEdit* editeur : Arbre().findChildren<QLineEdit*>())
            if (editeur->isVisible())
                ligne = editeur;
        ASSERT_NE(ligne, nullptr) << "no name being edited in the tree";
        ligne->selectAll();
        Tape(*ligne, nom);
        QTest::keyClick(ligne, Qt::Key_Return);
        QCoreApplication::processEvents(); // the edit is committed after the key
    }

    // The options window, opened from its menu entry, set as the organiser sets it for the
    // night, then confirmed.
    void RegleOptions()
    {
        TFrmOptions& options = programme->Options();
        bool regle = false;
        QTimer::singleShot(0, &options, [&] {
            regle = true;
            const int francais = options.CBLangage().findText(u"Français"_s);
            EXPECT_GE(francais, 0);
            options.CBLangage().setCurrentIndex(francais);
            QTest::mouseClick(&options.CbUseLapZ(), Qt::LeftButton);
            EXPECT_TRUE(options.CbUseLapZ().isChecked());
            const auto remplace = [](QLineEdit& ligne, const QString& texte) {
                ligne.selectAll();
                Tape(ligne, texte);
            };
            // The link of the simulated receiver typed in place of a port.
            remplace(*options.CBLstPort().lineEdit(), Chemin(u"lapz"_s));
            remplace(options.EdTEmpsMini(), QString::number(TempsMiniSecondes));
            remplace(options.EdNbPiloteMax(), u"6"_s);
            for (const bool finale : {false, true}) {
                options.RbDepart(finale, 1).click();
                options.RbTour(finale).click();
                remplace(options.EdTour(finale), QString::number(ToursParManche));
            }
            QTest::mouseClick(&options.BtOk(), Qt::LeftButton);
            if (options.isVisible()) {
                ADD_FAILURE() << "the options window refused its fields";
                options.reject();
            }
        });
        Main().Action(TActionId::Options).trigger();
        ASSERT_TRUE(regle);
        ASSERT_TRUE(WaitFor([this] { return programme->LapZ().IsOpen(); }))
            << "the LapZ link did not open on " << Chemin(u"lapz"_s).toStdString();
    }

    // One pilot through the editor: name, frequencies picked in the list of available ones,
    // the transponder written through the receiver.
    void EntrePilote(QTreeWidgetItem* noeudPilotes, const QString& nom,
                     const QStringList& frequences, int transpondeur)
    {
        Selectionne(noeudPilotes);
        Main().Action(TActionId::AjoutPilote).trigger();
        TFrmPilote& editeur = programme->Editeur();
        ASSERT_EQ(PageVisible(), &editeur);
        Tape(editeur.EdNom(), nom);
        for (const QString& frequence : frequences) {
            const QList<QListWidgetItem*> trouves =
                editeur.LbFreqDispo().findItems(frequence, Qt::MatchExactly);
            ASSERT_EQ(trouves.size(), 1) << frequence.toStdString();
            QListWidget& dispo = editeur.LbFreqDispo();
            dispo.scrollToItem(trouves.front());
            QTest::mouseClick(dispo.viewport(), Qt::LeftButton, {},
                              dispo.visualItemRect(trouves.front()).center());
            QTest::mouseClick(&editeur.BtAddfreq(), Qt::LeftButton);
        }
        Tape(editeur.EdId(), QString::number(transpondeur));
        QTest::mouseClick(&editeur.BtWriteId(), Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return editeur.ListeLapZIds().count() == 1; }))
            << "transponder " << transpondeur << " not written";
        EXPECT_EQ(editeur.ListeLapZIds().item(0)->text(), QString::number(transpondeur));
        QTest::mouseClick(&editeur.BtOk(), Qt::LeftButton);
        EXPECT_NE(PageVisible(), &editeur);
    }

    // Runs the round shown in the heat window until every car has its laps, then stops it.
    void CourtManche()
    {
        TFrmManche& manche = programme->Manche();
        ASSERT_EQ(PageVisible(), &manche);
        ASSERT_TRUE(manche.BtDepart().isEnabled());
        QTest::mouseClick(&manche.BtDepart(), Qt::LeftButton);
        const THeatEngine& heat = programme->Session().Engine();
        ASSERT_TRUE(WaitFor([&] { return heat.Running(); }));
        const auto tousArrives = [&] {
            for (int slot = 0; slot < heat.SlotCount(); ++slot)
                if (!heat.Finished(slot))
                    return false;
            return true;
        };
        ASSERT_TRUE(WaitFor(tousArrives, 30000)) << "a car did not finish its laps";
        // The receiver has taken the stop before the next start: what it sent up to then waits
        // in the line, which the start empties.
        const qsizetype arrets = ArretsRecus();
        QTest::mouseClick(&manche.BtArrivee(), Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return !heat.Running(); }));
        ASSERT_TRUE(WaitFor([&] { return ArretsRecus() > arrets; }))
            << "the receiver was not stopped";
        // Every car shows its laps, none of them under the minimum lap.
        const int colTours = 3;
        const int colMeilleur = 6;
        for (const QString& tours : Colonne(manche.Grid(), colTours))
            EXPECT_EQ(tours, QString::number(ToursParManche));
        for (const QString& meilleur : Colonne(manche.Grid(), colMeilleur)) {
            const QStringList champs = meilleur.split(u':');
            ASSERT_EQ(champs.size(), 3) << meilleur.toStdString();
            const int ms = (champs[0].toInt() * 60 + champs[1].toInt()) * 1000 + champs[2].toInt();
            EXPECT_GT(ms, TempsMiniSecondes * 1000) << meilleur.toStdString();
        }
    }

    // korv-cli's replay of the same passages on the race saved before the round ran, with the
    // options of the heat, equals what the heat window shows.
    void CompareReplay(const QString& avant, int categorie, int serie, int round)
    {
        const TSortieCli replay = KorvCli({u"replay"_s,        avant,
                                           u"--category"_s,    QString::number(categorie),
                                           u"--series"_s,      QString::number(serie),
                                           u"--round"_s,       QString::number(round),
                                           u"--passages"_s,    Chemin(u"replay.txt"_s),
                                           u"--type-course"_s, u"2"_s,
                                           u"--type-depart"_s, u"1"_s,
                                           u"--nb-tours"_s,    QString::number(ToursParManche),
                                           u"--min-lap"_s,     QString::number(TempsMiniSecondes),
                                           u"--lapz-timing"_s, u"1"_s});
        ASSERT_EQ(replay.code, 0) << replay.err.toStdString();
        const QStringList attendu = QString::fromUtf8(replay.out)
                                        .split(u'\n', Qt::SkipEmptyParts)
                                        .replaceInStrings(u"\r"_s, QString());
        EXPECT_EQ(LignesGrid(programme->Manche().Grid()).join(u'\n').toStdString(),
                  attendu.join(u'\n').toStdString())
            << "category " << categorie << ", series " << serie << ", round " << round;
    }

    // Red pixels in the frequency cell of a row of the series window, left of its arrows.
    int RougesFrequence(TFrmSerie& fenetre, int row) const
    {
        QTableWidget& grid = fenetre.Grid();
        const QImage image = grid.viewport()->grab().toImage();
        QRect zone = grid.visualRect(grid.model()->index(row, ColFrequence));
        zone.setRight(zone.right() - 33);
        int rouges = 0;
        for (int y = zone.top(); y <= zone.bottom(); ++y)
            for (int x = zone.left(); x <= zone.right(); ++x) {
                const QColor c = image.pixelColor(x * image.width() / grid.viewport()->width(),
                                                  y * image.height() / grid.viewport()->height());
                rouges += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        return rouges;
    }

    // A click in a zone of a row of the series window.
    void CliqueZone(TFrmSerie& fenetre, int row, TZoneSerie quoi)
    {
        for (const TZoneRect& zone : ZonesSerie()) {
            if (zone.zone != quoi)
                continue;
            QTableWidget& grid = fenetre.Grid();
            const QRect cellule = grid.visualRect(grid.model()->index(row, zone.colonne));
            const int x = cellule.x() + cellule.width() - (zone.gauche + zone.droite) / 2;
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, {x, cellule.center().y()});
            return;
        }
        ADD_FAILURE() << "no such zone";
    }

    void Exporte(QPushButton& bouton, const QString& fichier, TExportType type)
    {
        sortie.reponses.push_back({fichier, type});
        QTest::mouseClick(&bouton, Qt::LeftButton);
        EXPECT_TRUE(sortie.reponses.empty());
    }

    QString dossier;
    QProcess sim;
    QByteArray sortieSim;
    TFakeNotifier notifier;
    TScriptedFileDialogs dialogs;
    TSortieScriptee sortie;
    TPasDePiste pistes;
    TFakeSoundOut sons;
    TPasDeMots mots;
    std::unique_ptr<TProgramme> programme;
};

TEST_F(RaceNightTest, AMeetingFromTheFirstPilotToTheReopenedRace)
{
    // The simulator names its link once it is ready.
    ASSERT_TRUE(WaitFor([this] { return sortieSim.contains(Chemin(u"lapz"_s).toLocal8Bit()); }))
        << sortieSim.toStdString();
    Demarre(QString());
    RegleOptions();
    // Back to French, the language korv-cli writes its tables in, takes a new start.
    ASSERT_EQ(notifier.Textes().size(), 1) << notifier.Textes().join(u" | "_s).toStdString();
    ASSERT_TRUE(Main().close());
    programme.reset();
    notifier.Vider();
    Demarre(QString());
    ASSERT_TRUE(WaitFor([this] { return programme->LapZ().IsOpen(); }))
        << "the LapZ link did not open at the start";

    Main().Action(TActionId::NouvelleCourse).trigger();
    Main().Action(TActionId::NouvelleCategorie).trigger();
    SaisitNomArbre(u"Mini-Z"_s);
    ASSERT_EQ(Document().Course().Categories.Count(), 1);
    EXPECT_EQ(Categorie(0).Libelle.toStdString(), "Mini-Z");
    TCategorie& miniZ = Categorie(0);

    // Four frequencies shared by three pilots each, except that the last pilot's first one is
    // the first pilots'; he can also use a fifth.
    const QListWidget& dispo = programme->Editeur().LbFreqDispo();
    QStringList frequences;
    for (int i = 0; i < dispo.count() && frequences.size() < 5; ++i)
        if (!dispo.item(i)->text().contains(u"2.4"_s))
            frequences << dispo.item(i)->text();
    ASSERT_EQ(frequences.size(), 5);
    const QStringList noms{u"Alice"_s,  u"Bruno"_s, u"Chloé"_s, u"Denis"_s, u"Emma"_s,  u"Félix"_s,
                           u"Gaëlle"_s, u"Hugo"_s,  u"Inès"_s,  u"Jules"_s, u"Karim"_s, u"Léa"_s};
    for (int i = 0; i < NbPilotes; ++i) {
        const QStringList siennes = i == NbPilotes - 1 ? QStringList{frequences[0], frequences[4]}
                                                       : QStringList{frequences[i % 4]};
        EntrePilote(Arbre().ItemFixe(&miniZ, TNoeud::Pilotes), noms[i], siennes, i + 1);
    }
    ASSERT_EQ(miniZ.Pilotes.Count(), NbPilotes);
    for (int i = 0; i < NbPilotes; ++i) {
        const TPilote* pilote = miniZ.Pilotes.FindByName(noms[i]);
        ASSERT_NE(pilote, nullptr) << noms[i].toStdString();
        EXPECT_EQ(pilote->LapZIds, QStringList{QString::number(i + 1)});
    }

    // The last pilot stored, the pilots entry stays selected and the title page offers to
    // create the series (a click on the entry would show the pilot lists again).
    ASSERT_EQ(Arbre().currentItem(), Arbre().ItemFixe(&miniZ, TNoeud::Pilotes));
    ASSERT_TRUE(Main().Dock().BtCreerSeries().isVisible());
    QTest::mouseClick(&Main().Dock().BtCreerSeries(), Qt::LeftButton);
    ASSERT_GE(miniZ.Series.Count(), 2);
    for (const auto& serie : miniZ.Series)
        EXPECT_LE(serie->Pilotes.size(), 6);

    // Each series as its window paints it: a row is red exactly when another row shows its
    // frequency. Léa runs on the first pilots' frequency: she clashes, and moves to her other
    // one; then she goes up one row.
    TFrmSerie& fenetreSerie = programme->Serie();
    int conflits = 0;
    for (const auto& serie : miniZ.Series) {
        Selectionne(Arbre().ItemSerie(serie.get()));
        ASSERT_EQ(PageVisible(), &fenetreSerie);
        const QStringList montrees = Colonne(fenetreSerie.Grid(), ColFrequence);
        for (int row = 0; row < fenetreSerie.Grid().rowCount(); ++row) {
            const bool partagee = montrees.count(montrees[row]) > 1;
            conflits += partagee;
            EXPECT_EQ(RougesFrequence(fenetreSerie, row) > 0, partagee)
                << serie->Libelle.toStdString() << " row " << row;
        }
    }
    EXPECT_GT(conflits, 0) << "no clash to fix";
    TSerie* serieLea = nullptr;
    for (const auto& serie : miniZ.Series)
        if (serie->IndexOfPilote(miniZ.Pilotes.FindByName(u"Léa"_s)->Id) >= 0)
            serieLea = serie.get();
    ASSERT_NE(serieLea, nullptr);
    Selectionne(Arbre().ItemSerie(serieLea));
    const int rowLea = Colonne(fenetreSerie.Grid(), ColNom).indexOf(u"Léa"_s);
    ASSERT_GT(rowLea, 0);
    CliqueZone(fenetreSerie, rowLea, TZoneSerie::FreqSuivante);
    EXPECT_EQ(Colonne(fenetreSerie.Grid(), ColFrequence).at(rowLea), frequences[4]);
    for (int row = 0; row < fenetreSerie.Grid().rowCount(); ++row)
        EXPECT_EQ(RougesFrequence(fenetreSerie, row), 0) << "row " << row << " still red";
    const QStringList avantMontee = Colonne(fenetreSerie.Grid(), ColNom);
    CliqueZone(fenetreSerie, rowLea, TZoneSerie::Monter);
    QStringList attenduMontee = avantMontee;
    attenduMontee.swapItemsAt(rowLea, rowLea - 1);
    EXPECT_EQ(Colonne(fenetreSerie.Grid(), ColNom), attenduMontee);

    // Two rounds in each series that has pilots.
    std::vector<TSerie*> seriesCourues;
    for (const auto& serie : miniZ.Series) {
        if (serie->Pilotes.isEmpty())
            continue;
        seriesCourues.push_back(serie.get());
        for (int round = 0; round < 2; ++round) {
            Selectionne(Arbre().ItemSerie(serie.get()));
            QTest::mouseClick(&fenetreSerie.BtAjoutManche(), Qt::LeftButton);
        }
        ASSERT_EQ(serie->Manches.Count(), 2);
    }
    ASSERT_GE(seriesCourues.size(), 2u);

    // Saved before any heat: korv-cli replays each round on this copy.
    const QString fichier = Chemin(u"soiree.run"_s);
    dialogs.reponses.push_back(fichier);
    Main().Action(TActionId::SauverCourse).trigger();
    ASSERT_TRUE(QFile::exists(fichier));
    const QString avantManches = Chemin(u"avant-manches.run"_s);
    ASSERT_TRUE(QFile::copy(fichier, avantManches));

    for (TSerie* serie : seriesCourues) {
        const int numeroSerie = miniZ.Series.IndexOf(serie) + 1;
        for (int round = 0; round < 2; ++round) {
            Selectionne(Arbre().ItemManche(serie->Manches[round]));
            CourtManche();
            CompareReplay(avantManches, 1, numeroSerie, round + 1);
        }
    }

    // A mis-click mid-evening: the first series goes, its finished rounds with it, once the
    // question is answered Yes; Ctrl+Z brings it back whole, at its place.
    const QByteArray avantSuppression = Document().Course().ToBytes();
    TSerie* premiere = seriesCourues.front();
    Selectionne(Arbre().ItemSerie(premiere));
    notifier.Vider();
    notifier.Repondre(TReponse::Oui);
    Main().Action(TActionId::SupprimerSerie).trigger();
    EXPECT_EQ(notifier.Textes(), QStringList{u"La série « %1 » contient 2 manches terminées. "
                                             u"La supprimer ?"_s.arg(premiere->Libelle)});
    ASSERT_EQ(Arbre().ItemSerie(premiere), nullptr);
    QTest::keyClick(&Main(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Document().Course().ToBytes(), avantSuppression);
    EXPECT_EQ(miniZ.Series[0], premiere);
    ASSERT_NE(Arbre().ItemSerie(premiere), nullptr);
    notifier.Vider();

    // The standings by laps, then by points, each exported as the window shows them.
    Selectionne(Arbre().ItemFixe(&miniZ, TNoeud::Classement));
    TFrmClassement& classement = programme->Classement();
    ASSERT_EQ(PageVisible(), &classement);
    auto* parTours = classement.findChild<QRadioButton*>(u"RbCalculTemp"_s);
    auto* parPoints = classement.findChild<QRadioButton*>(u"RbCalculPoint"_s);
    auto* exporter = classement.findChild<QPushButton*>(u"BtExport"_s);
    auto* grille = classement.findChild<QTableView*>(u"Grid"_s);
    ASSERT_TRUE(parTours && parPoints && exporter && grille);
    QTest::mouseClick(parTours, Qt::LeftButton);
    ASSERT_TRUE(parTours->isChecked());
    EXPECT_EQ(RowCount(*grille), NbPilotes);
    Exporte(*exporter, Chemin(u"tours.html"_s), TExportType::Html);
    Exporte(*exporter, Chemin(u"tours.csv"_s), TExportType::Csv);
    QTest::mouseClick(parPoints, Qt::LeftButton);
    ASSERT_TRUE(parPoints->isChecked());
    EXPECT_EQ(RowCount(*grille), NbPilotes);
    Exporte(*exporter, Chemin(u"points.html"_s), TExportType::Html);
    Exporte(*exporter, Chemin(u"points.csv"_s), TExportType::Csv);

    // The finals from the standings by points; Finale A gets a round and runs.
    auto* finales = classement.findChild<QPushButton*>(u"BtGenerationFinale"_s);
    ASSERT_NE(finales, nullptr);
    QTest::mouseClick(finales, Qt::LeftButton);
    ASSERT_EQ(Document().Course().Categories.Count(), 2);
    TCategorie& finale = Categorie(1);
    ASSERT_GE(finale.Series.Count(), 1);
    TSerie& finaleA = *finale.Series[0];
    EXPECT_EQ(finaleA.Pilotes.size(), 6);
    Selectionne(Arbre().ItemSerie(&finaleA));
    QTest::mouseClick(&fenetreSerie.BtAjoutManche(), Qt::LeftButton);
    ASSERT_EQ(finaleA.Manches.Count(), 1);
    Main().Action(TActionId::SauverCourse).trigger();
    const QString avantFinale = Chemin(u"avant-finale.run"_s);
    ASSERT_TRUE(QFile::copy(fichier, avantFinale));
    Selectionne(Arbre().ItemManche(finaleA.Manches[0]));
    CourtManche();
    CompareReplay(avantFinale, 2, 1, 1);

    Main().Action(TActionId::SauverCourse).trigger();
    EXPECT_FALSE(Document().Modifie());
    EXPECT_EQ(dialogs.enregistrements, 1) << "a saved race is saved again without a dialog";

    // The exports are korv-cli's exports of the saved race.
    struct TExport
    {
        QString fichier;
        QString format;
        QString methode;
    };
    for (const TExport& e : {TExport{u"tours.html"_s, u"html"_s, u"laps"_s},
                             TExport{u"tours.csv"_s, u"csv"_s, u"laps"_s},
                             TExport{u"points.html"_s, u"html"_s, u"points"_s},
                             TExport{u"points.csv"_s, u"csv"_s, u"points"_s}}) {
        const QString cli = Chemin(u"cli-"_s + e.fichier);
        const TSortieCli sortieCli =
            KorvCli({u"export"_s, fichier, u"--category"_s, u"1"_s, u"--format"_s, e.format,
                     u"--out"_s, cli, u"--method"_s, e.methode, u"--tab"_s, u"0"_s});
        ASSERT_EQ(sortieCli.code, 0) << sortieCli.err.toStdString();
        const QByteArray attendu = Lit(cli);
        EXPECT_FALSE(attendu.isEmpty());
        EXPECT_EQ(Lit(Chemin(e.fichier)).toStdString(), attendu.toStdString())
            << e.fichier.toStdString();
    }
    EXPECT_NE(Lit(Chemin(u"tours.csv"_s)), Lit(Chemin(u"points.csv"_s)))
        << "the two methods gave the same standings: the check cannot tell them apart";

    // Each heat left its journal in the fresh home.
    const QString journaux = DossierJournaux();
    EXPECT_TRUE(journaux.startsWith(QString::fromLocal8Bit(qgetenv("HOME"))))
        << journaux.toStdString();
    EXPECT_EQ(QDir(journaux).entryList(QDir::Files).size(),
              static_cast<qsizetype>(2 * seriesCourues.size() + 1));

    const TSortieCli sauvee = KorvCli({u"dump"_s, fichier});
    ASSERT_EQ(sauvee.code, 0) << sauvee.err.toStdString();
    EXPECT_TRUE(sauvee.out.contains("Finale"));

    // Closed, started again on the same file, saved under another name: the same race.
    ASSERT_TRUE(Main().close());
    programme.reset();
    notifier.Vider();
    Demarre(fichier);
    ASSERT_EQ(Document().Course().NomFichier(), fichier);
    ASSERT_EQ(Document().Course().Categories.Count(), 2);
    const QString rouvert = Chemin(u"rouvert.run"_s);
    dialogs.reponses.push_back(rouvert);
    Main().Action(TActionId::SauverSous).trigger();
    ASSERT_TRUE(QFile::exists(rouvert));
    const TSortieCli relue = KorvCli({u"dump"_s, rouvert});
    ASSERT_EQ(relue.code, 0) << relue.err.toStdString();
    EXPECT_EQ(relue.out.toStdString(), sauvee.out.toStdString());
    EXPECT_TRUE(notifier.Textes().isEmpty()) << notifier.Textes().join(u" | "_s).toStdString();
    ASSERT_TRUE(Main().close());
}

} // namespace

int main(int argc, char* argv[])
{
    return RunAllTestsInFreshHome<QApplication>(argc, argv, u"racenight"_s);
}
