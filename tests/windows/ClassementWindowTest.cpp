/*
 * Runs the main window with its standings page on a race file and checks what the page shows,
 * exports, prints and saves. SetUp writes Course() as JSON and has the command line build race.run
 * from it; Ouvre() then creates the document, the main window and the two pages, and opens that
 * file. Tests reach the page through the tree and click its controls by object name. Results are
 * compared with the command line's own export or dump, so window and command line have to agree.
 * Settings a test needs are set before Ouvre().
 */
#include "Cli.h"
#include "document/UDocument.h"
#include "fakes/FakeNotifier.h"
#include "fakes/GridText.h"
#include "fakes/QtPrinters.h"
#include "fakes/RecordingRegBackend.h"
#include "fakes/ScriptedFileDialogs.h"
#include "fakes/TestGlobals.h"
#include "reports/FPrintHtml.h"
#include "reports/FSortie.h"
#include "support/Reg_.h"
#include "support/USettings.h"
#include "widgets/FDockPanel.h"
#include "windows/FClassement.h"
#include "windows/FFichiers.h"
#include "windows/FRaceTree.h"
#include "windows/FSerie.h"
#include "windows/Main.h"

#include <QBuffer>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Answers the export dialog from a script (nothing left: cancelled) and prints to a PDF file.
class TScriptedSortie : public TSortieTables
{
public:
    // The proposed name is recorded before the script is consulted, so a cancelled dialog leaves
    // its name in proposes too. Answers are used in the order they were queued.
    std::optional<TChoixExport> ChoisitExport(QWidget*, const QString& nomPropose,
                                              const QString&) override
    {
        proposes.append(nomPropose);
        if (reponses.empty())
            return std::nullopt;
        TChoixExport reponse = reponses.front();
        reponses.pop_front();
        return reponse;
    }
    void Imprime(QWidget*, const QStringList& lignes) override
    {
        // Keeps the HTML lines for the test to inspect; the PDF written below shows that they also
        // go through a real print.
        imprimees.push_back(lignes);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        PrintHtmlTo(printer, lignes);
    }

    std::deque<TChoixExport> reponses;
    QStringList proposes;
    std::vector<QStringList> imprimees;
    // Set by SetUp; each print goes to this same path.
    QString pdf;
};

QJsonObject Pilote(int id, const QString& nom)
{
    return {{u"Id"_s, id}, {u"NomPilote"_s, nom}, {u"Frequences"_s, QJsonArray{u"27.1"_s}}};
}

// One pilot's finished result: laps, total and best lap in seconds.
QJsonObject Resultat(int id, int tours, double total, double meilleur)
{
    // Each lap gets the average, so the list never contains the separate best lap: 12 laps in 301
    // s give about 25.08 s each, while the best lap is stated as 22.
    QJsonArray laps;
    for (int i = 0; i < tours; ++i)
        laps.append(total / tours);
    return {{u"Id"_s, id},
            {u"Tours"_s, tours},
            {u"TempsTotalSecondes"_s, total},
            {u"MeilleurTourSecondes"_s, meilleur},
            {u"TempsParTourSecondes"_s, laps}};
}

// Marks the round as finished.
QJsonObject Manche(const QJsonArray& resultats)
{
    return {{u"Terminee"_s, true}, {u"Pilotes"_s, resultats}};
}

QJsonObject Serie(const QString& libelle, const QJsonArray& pilotes, const QJsonArray& manches)
{
    return {{u"Libelle"_s, libelle}, {u"Pilotes"_s, pilotes}, {u"Manches"_s, manches}};
}

// "Mini-Z": laps and time, best 2 of three rounds of one series (Paul, Zoé, Marc). "Buggy":
// 16 pilots in two series of one round each, best 2 stored (more than the rounds there are);
// pilot 100 + i is (i + 1)-th by laps; series 1 holds the even i.
QJsonObject Course()
{
    // With the best 2 rounds by laps and time, Zoé counts 14 + 13 = 27 laps, Paul 13 + 13 = 26 and
    // Marc 12 + 9 = 21, hence the order Zoé, Paul, Marc.
    const QJsonArray manches{
        Manche({Resultat(1, 12, 301, 22), Resultat(2, 11, 300, 23), Resultat(3, 12, 300, 24)}),
        Manche({Resultat(1, 13, 310, 21.5), Resultat(2, 14, 300, 20), Resultat(3, 9, 300, 25)}),
        Manche({Resultat(1, 13, 305, 21), Resultat(2, 13, 306, 21.25), Resultat(3, 9, 301, 26)}),
    };
    const QJsonObject miniZ{
        {u"Libelle"_s, u"Mini-Z"_s},
        {u"NbMeilleuresManches"_s, 2},
        {u"Pilotes"_s, QJsonArray{Pilote(1, u"Paul"_s), Pilote(2, u"Zoé"_s), Pilote(3, u"Marc"_s)}},
        {u"Series"_s, QJsonArray{Serie(u"Qualif N°1"_s,
                                       {QJsonObject{{u"Id"_s, 1}}, QJsonObject{{u"Id"_s, 2}},
                                        QJsonObject{{u"Id"_s, 3}}},
                                       manches)}},
    };
    QJsonArray seize;
    QJsonArray series;
    for (int s = 0; s < 2; ++s) {
        QJsonArray paires;
        QJsonArray resultats;
        // Steps by two from s: series 1 gets ids 100, 102 to 114 and series 2 gets 101, 103 to
        // 115.
        for (int i = s; i < 16; i += 2) {
            paires.append(QJsonObject{{u"Id"_s, 100 + i}});
            // Over an hour for the first: its total shows the hours.
            resultats.append(Resultat(100 + i, 40 - i, i == 0 ? 3900.5 : 300, 7 + i / 10.0));
        }
        series.append(Serie(u"Qualif N°%1"_s.arg(s + 1), paires, {Manche(resultats)}));
    }
    for (int i = 0; i < 16; ++i)
        seize.append(Pilote(100 + i, u"P%1"_s.arg(i + 1)));
    const QJsonObject buggy{{u"Libelle"_s, u"Buggy"_s},
                            {u"NbMeilleuresManches"_s, 2},
                            {u"Pilotes"_s, seize},
                            {u"Series"_s, series}};
    return {{u"Format"_s, u"korv-course"_s}, {u"Categories"_s, QJsonArray{miniZ, buggy}}};
}

// Runs the command line inside the test process on memory buffers and returns its standard output.
// A nonzero code fails the test with the error text but does not stop it.
QByteArray Cli(const QStringList& arguments)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int code = RunKorvCli(arguments, out, err);
    EXPECT_EQ(code, 0) << err.data().toStdString();
    return out.data();
}

// A missing file reads as empty, so two missing exports would compare equal; the tests first check
// that the command line's file is not empty.
QByteArray Lit(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets its own folder and race file, but no window until it calls Ouvre(), which leaves
// room to change settings first.
class ClassementWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        // Caps a series at 8 pilots, which is what splits the 16 Buggy pilots into two finals.
        Settings().NbPiloteMaxParSerie = 8;
        QFile json(Chemin(u"race.json"_s));
        ASSERT_TRUE(json.open(QIODevice::WriteOnly));
        json.write(QJsonDocument(Course()).toJson());
        // Closed here so that the buffered JSON is on disk before the command line reads it.
        json.close();
        Cli({u"build"_s, Chemin(u"race.json"_s), Fichier()});
        sortie.pdf = Chemin(u"print.pdf"_s);
    }
    void TearDown() override
    {
        // The window goes first because it was built on a reference to the document, and the
        // globals are reset once both are gone.
        main.reset();
        document.reset();
        ResetGlobals();
    }

    // The program's windows with the standings page, the race file opened.
    void Ouvre()
    {
        reg = std::make_unique<TRegKey>(u"Software\\Korv\\"_s,
                                        std::make_unique<TRecordingRegBackend>());
        document = std::make_unique<TDocument>(notifier);
        main = std::make_unique<TFMain>(*document, *reg, notifier, dialogs);
        // The fixture keeps plain pointers to the two pages for the tests and never deletes them
        // itself.
        frm = new TFrmClassement(*document, notifier, sortie);
        main->Dock().AjoutePage(TNoeud::Classement, frm);
        frmSerie = new TFrmSerie(*document, notifier, sortie);
        main->Dock().AjoutePage(TNoeud::Serie, frmSerie);
        // The link that takes the main window to the new finals after the page has generated them;
        // the finals test relies on it.
        QObject::connect(frm, &TFrmClassement::FinaleGeneree, main.get(), &TFMain::MontreFinale);
        main->show();
        main->Fichiers().Ouvrir(Fichier());
    }

    QString Chemin(const QString& nom) const { return dossier.filePath(nom); }
    QString Fichier() const { return Chemin(u"race.run"_s); }
    // Index 0 is Mini-Z and 1 is Buggy, in the order of Course(); 2 exists once finals have been
    // generated.
    TCategorie* Categorie(int index) const { return document->Course().Categories[index]; }

    void MontreClassement(int categorie)
    {
        // Goes through the tree as a user would, so the page change itself is also checked. Needs
        // Ouvre() first.
        main->Tree().setCurrentItem(
            main->Tree().ItemFixe(Categorie(categorie), TNoeud::Classement));
        ASSERT_EQ(main->Dock().PageVisible(), frm);
    }

    template <typename T> T& Control(const QString& nom) const
    {
        // Searches everything below the page for this Qt object name and type, so the page needs
        // no accessor for each control.
        T* control = frm->findChild<T*>(nom);
        EXPECT_NE(control, nullptr) << nom.toStdString();
        return *control;
    }
    QTableView& Grid() const { return Control<QTableView>(u"Grid"_s); }
    QString Heading(int col) const { return HeadingText(Grid(), col); }
    // Takes the column first, whereas CellText wants the row first.
    QString Cell(int col, int row) const { return CellText(Grid(), row, col); }
    QStringList Colonne(int col) const
    {
        QStringList textes;
        for (int row = 0; row < RowCount(Grid()); ++row)
            textes << Cell(col, row);
        return textes;
    }
    void Clique(const QString& bouton) const
    {
        // Looking for the common base class lets one helper press both push buttons and radio
        // buttons.
        QTest::mouseClick(&Control<QAbstractButton>(bouton), Qt::LeftButton);
    }
    void ChoisitOnglet(int onglet) const
    {
        QTabBar& tabs = Control<QTabBar>(u"TabControl"_s);
        // Clicks the middle of the tab instead of setting the index, so the page reacts as it does
        // to the mouse. Tab 0 is the general ranking, and the series follow from 1.
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(onglet).center());
        ASSERT_EQ(tabs.currentIndex(), onglet);
    }
    QJsonObject Dump(const QString& path) const
    {
        // Reads the saved file back through the command line, so the result is what reached the
        // disk and not what the open document holds.
        return QJsonDocument::fromJson(Cli({u"dump"_s, path})).object();
    }

    QTemporaryDir dossier;
    TFakeNotifier notifier;
    TScriptedFileDialogs dialogs;
    TScriptedSortie sortie;
    std::unique_ptr<TRegKey> reg;
    std::unique_ptr<TDocument> document;
    std::unique_ptr<TFMain> main;
    TFrmClassement* frm = nullptr;
    TFrmSerie* frmSerie = nullptr;
};

TEST_F(ClassementWindow, ExportsAreThoseOfTheCommandLineAndShowingChangesNothing)
{
    Ouvre();
    MontreClassement(0);
    EXPECT_EQ(Control<QSpinBox>(u"UpDown1"_s).value(), 2);
    MontreClassement(1);
    // Two best rounds are stored where each series has one: the selector, coming from 2, shows
    // 1; the race keeps 2 and stays unmodified.
    EXPECT_FALSE(document->Modifie());
    EXPECT_EQ(Control<QSpinBox>(u"UpDown1"_s).value(), 1);
    EXPECT_EQ(Control<QLabel>(u"LblInfo"_s).text(),
              u"Classement créé à partir des 2 meilleures manches"_s);
    EXPECT_EQ(Control<QLabel>(u"LblTitre"_s).text(), u"Classement - Buggy"_s);
    QTabBar& tabs = Control<QTabBar>(u"TabControl"_s);
    // The general ranking plus one tab for each of the two Buggy series.
    EXPECT_EQ(tabs.count(), 3);
    // Applies the pending layout now, so that the height compared below is the final one.
    frm->layout()->activate();
    EXPECT_GE(tabs.height(), tabs.sizeHint().height()) << "the tabs are not squeezed out";
    ASSERT_EQ(RowCount(Grid()), 16);
    EXPECT_EQ(Cell(1, 0), u"P1"_s);
    EXPECT_EQ(Cell(3, 0), u"1h05:00:500"_s);

    // Queued before the click, because the export asks for its file while the click is being
    // handled.
    sortie.reponses.push_back({Chemin(u"general.html"_s), TExportType::Html});
    Clique(u"BtExport"_s);
    // The command line counts categories from 1, so 2 is the Buggy category at index 1. Without a
    // tab option it exports the general ranking.
    Cli({u"export"_s, Fichier(), u"--category"_s, u"2"_s, u"--format"_s, u"html"_s, u"--out"_s,
         Chemin(u"cli.html"_s)});
    EXPECT_FALSE(Lit(Chemin(u"cli.html"_s)).isEmpty());
    EXPECT_EQ(Lit(Chemin(u"general.html"_s)), Lit(Chemin(u"cli.html"_s)));

    ChoisitOnglet(2);
    // Series 2 holds the odd i, and pilot 100 + i is named P(i + 1), hence the even names in
    // order.
    EXPECT_EQ(Colonne(1), (QStringList{u"P2"_s, u"P4"_s, u"P6"_s, u"P8"_s, u"P10"_s, u"P12"_s,
                                       u"P14"_s, u"P16"_s}));
    sortie.reponses.push_back({Chemin(u"serie2.csv"_s), TExportType::Csv});
    Clique(u"BtExport"_s);
    Cli({u"export"_s, Fichier(), u"--category"_s, u"2"_s, u"--tab"_s, u"2"_s, u"--format"_s,
         u"csv"_s, u"--out"_s, Chemin(u"cli.csv"_s)});
    EXPECT_FALSE(Lit(Chemin(u"cli.csv"_s)).isEmpty());
    EXPECT_EQ(Lit(Chemin(u"serie2.csv"_s)), Lit(Chemin(u"cli.csv"_s)));
    // The proposed name ends with the tab's title. It carries .html both times, even though the
    // second answer chose CSV.
    EXPECT_EQ(sortie.proposes, (QStringList{u"Classement - Buggy - Général.html"_s,
                                            u"Classement - Buggy - Qualif N°2.html"_s}));

    // A cancelled dialog writes nothing; the print command of the main window prints the tab.
    Clique(u"BtExport"_s);
    // Triggers the main window's own action and not a button of the page, so the command has to
    // find its way to the page on show.
    main->Action(TActionId::Print).trigger();
    ASSERT_EQ(sortie.imprimees.size(), 1u);
    const QStringList& imprimees = sortie.imprimees[0];
    ASSERT_GT(imprimees.size(), 3);
    EXPECT_EQ(imprimees[0], u"<strong>Classement - Buggy</strong><br>"_s);
    EXPECT_EQ(imprimees[1], u"<strong>Qualif N°2</strong><br><br>"_s);
    EXPECT_TRUE(imprimees[4].contains(u"AFAFAF"_s)) << "gray headings without PrintInColor";
    EXPECT_TRUE(Lit(sortie.pdf).startsWith("%PDF"));
    EXPECT_FALSE(document->Modifie());
    EXPECT_TRUE(notifier.Affiches().empty());
}

TEST_F(ClassementWindow, MethodAndBestRoundsChangeTheRaceOnlyWhenTheyChange)
{
    Ouvre();
    MontreClassement(0);
    // The points method adds one column to these six, checked below.
    EXPECT_EQ(ColumnCount(Grid()), 6);
    EXPECT_EQ(Colonne(1), (QStringList{u"Zoé"_s, u"Paul"_s, u"Marc"_s}));
    // Clicking the choice already in force must not mark the race as modified, or closing would
    // ask to save for nothing.
    Clique(u"RbCalculTemp"_s);
    EXPECT_FALSE(document->Modifie()) << "the method already in force";

    Clique(u"RbCalculPoint"_s);
    EXPECT_TRUE(document->Modifie());
    ASSERT_EQ(ColumnCount(Grid()), 7);
    EXPECT_EQ(Heading(2), u"Points"_s);
    // Places 2, 2, 1 for Paul and 3, 1, 2 for Zoé: 3 points each, Zoé ahead on laps.
    EXPECT_EQ(Colonne(1), (QStringList{u"Zoé"_s, u"Paul"_s, u"Marc"_s}));
    // Marc's places are 1, 3 and 3; his best two add up to 4.
    EXPECT_EQ(Colonne(2), (QStringList{u"3"_s, u"3"_s, u"4"_s}));

    QSpinBox& meilleures = Control<QSpinBox>(u"UpDown1"_s);
    // The limit is the number of rounds the series has, three here.
    EXPECT_EQ(meilleures.maximum(), 3);
    // Goes from 2 to 3 rounds, so every place counts: Paul 2 + 2 + 1 = 5, Zoé 3 + 1 + 2 = 6, Marc
    // 1 + 3 + 3 = 7. Paul moves ahead of Zoé.
    QTest::keyClick(&meilleures, Qt::Key_Up);
    EXPECT_EQ(Control<QLabel>(u"LblInfo"_s).text(),
              u"Classement créé à partir des 3 meilleures manches"_s);
    EXPECT_EQ(Colonne(1), (QStringList{u"Paul"_s, u"Zoé"_s, u"Marc"_s}));
    EXPECT_EQ(Colonne(2), (QStringList{u"5"_s, u"6"_s, u"7"_s}));

    // The answer has to be ready before close(), which asks the question before it returns.
    notifier.Repondre(TReponse::Oui);
    EXPECT_TRUE(main->close());
    EXPECT_EQ(notifier.Textes(), QStringList{u"Voulez-vous enregistrer ?"_s});
    // The saved file must hold both changes, the method and the number of rounds.
    const QJsonObject miniZ = Dump(Fichier())[u"Categories"_s].toArray()[0].toObject();
    EXPECT_EQ(miniZ[u"MethodeCalcul"_s].toInt(), 1);
    EXPECT_EQ(miniZ[u"NbMeilleuresManches"_s].toInt(), 3);
}

TEST_F(ClassementWindow, TheStandingsStayShownOnTheirTabWhenTheWindowIsActivatedAgain)
{
    Ouvre();
    main->activateWindow();
    // Activation is left to the window system and takes effect later, so the test waits for it
    // before going on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    MontreClassement(1);
    EXPECT_TRUE(main->Action(TActionId::Print).isEnabled()) << "the standings print";
    ChoisitOnglet(2);
    // Kept for comparison once the window has lost and regained the focus.
    const QStringList pilotes = Colonne(1);

    // Another window in front, as the export dialog is, then the main window again.
    QWidget devant;
    devant.show();
    devant.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&devant));
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));

    EXPECT_EQ(main->Dock().PageVisible(), frm);
    EXPECT_TRUE(frm->isVisible());
    EXPECT_EQ(Control<QTabBar>(u"TabControl"_s).currentIndex(), 2);
    EXPECT_EQ(Control<QLabel>(u"LblTitre"_s).text(), u"Classement - Buggy"_s);
    EXPECT_EQ(Colonne(1), pilotes);
    EXPECT_TRUE(main->Action(TActionId::Print).isEnabled());
    // The tree selection must still match the page, not just the page's own controls.
    EXPECT_EQ(main->Tree().currentItem(), main->Tree().ItemFixe(Categorie(1), TNoeud::Classement));
}

TEST_F(ClassementWindow, FinalsAreSavedAtOnceAndShownInTheTree)
{
    // Set after SetUp has reset the globals and before the file is opened. With it on, each change
    // below reaches the disk without a save command.
    Settings().AutoSave = true;
    Ouvre();
    const QByteArray avant = Lit(Fichier());
    MontreClassement(1);
    Clique(u"RbCalculPoint"_s); // every pilot of series 1 before those of series 2
    // The file as it stands between the two changes, used below to recognise the backup.
    const QByteArray avantFinale = Lit(Fichier());
    EXPECT_NE(avantFinale, avant) << "the method change was saved";
    Clique(u"BtGenerationFinale"_s);

    // The finals are added as a category of their own after the two existing ones, so they are
    // found at index 2.
    ASSERT_EQ(document->Course().Categories.Count(), 3);
    QTreeWidgetItem* finale = main->Tree().ItemCategorie(Categorie(2));
    EXPECT_EQ(finale->text(0), u"Buggy - Finale"_s);
    QTreeWidgetItem* listeSeries = main->Tree().ItemFixe(Categorie(2), TNoeud::Series);
    EXPECT_TRUE(finale->isExpanded());
    EXPECT_TRUE(listeSeries->isExpanded());
    // Its first series is selected and shown, in sight in the tree.
    ASSERT_EQ(main->Tree().currentItem(), main->Tree().ItemSerie(Categorie(2)->Series[0]));
    // Exactly one row is selected, so the earlier standings row must have lost its selection.
    EXPECT_EQ(main->Tree().selectedItems(), QList{main->Tree().currentItem()});
    EXPECT_EQ(main->Dock().PageVisible(), frmSerie);
    EXPECT_EQ(frmSerie->LblTitre().text(), u"Buggy - Finale - Finale A"_s);
    // The row's rectangle has to overlap the visible area, which means that the tree scrolled to
    // it if needed.
    EXPECT_TRUE(main->Tree().viewport()->rect().intersects(
        main->Tree().visualItemRect(main->Tree().currentItem())));
    QStringList series;
    for (int i = 0; i < listeSeries->childCount(); ++i)
        series << listeSeries->child(i)->text(0);
    EXPECT_EQ(series, (QStringList{u"Finale A (8)"_s, u"Finale B (8)"_s}));
    // Saving the finals moves the previous state into race.bak, so the backup has the new method
    // but no finals.
    EXPECT_EQ(Lit(Chemin(u"race.bak"_s)), avantFinale);

    const QJsonArray seriesFinale =
        Dump(Fichier())[u"Categories"_s].toArray()[2].toObject()[u"Series"_s].toArray();
    ASSERT_EQ(seriesFinale.size(), 2);
    for (int s = 0; s < 2; ++s) {
        QList<int> ids;
        for (const auto paire : seriesFinale[s].toObject()[u"Pilotes"_s].toArray())
            ids << paire.toObject()[u"Id"_s].toInt();
        QList<int> attendus;
        // Finale A expects 100, 102 to 114 and Finale B 101, 103 to 115, in standings order.
        // Ranking by laps would have put 100 to 107 in Finale A, so this also proves that the
        // points method was used.
        for (int i = s; i < 16; i += 2)
            attendus << 100 + i;
        EXPECT_EQ(ids, attendus) << "Finale " << char('A' + s);
    }
}

} // namespace
