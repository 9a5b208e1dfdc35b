#include "Cli.h"
#include "fakes/FakeNotifier.h"
#include "fakes/SeasonFixture.h"
#include "fakes/TestGlobals.h"
#include "reports/FSortie.h"
#include "support/Ansi_.h"
#include "widgets/FGridModel.h"
#include "windows/FSaison.h"

#include <QBuffer>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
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

// Hands out queued answers in order, each used once. Opening and creating a season draw from the
// same queue of file names, while adding races has its own.
class TScriptedDialoguesSaison : public TDialoguesSaison
{
public:
    QString OuvrirSaison(QWidget*, const QString&) override { return Suivante(); }
    QString NouvelleSaison(QWidget*, const QString&) override { return Suivante(); }
    QStringList Courses(QWidget*, const QString&) override
    {
        if (courses.empty())
            return {};
        // Copied before pop_front(), which destroys the element that front() refers to.
        QStringList reponse = courses.front();
        courses.pop_front();
        return reponse;
    }

    std::deque<QString> fichiers;
    std::deque<QStringList> courses;

private:
    QString Suivante()
    {
        if (fichiers.empty())
            return {};
        QString reponse = fichiers.front();
        fichiers.pop_front();
        return reponse;
    }
};

// Answers the export dialog from a script; records what would be printed.
class TScriptedSortie : public TSortieTables
{
public:
    std::optional<TChoixExport> ChoisitExport(QWidget*, const QString& nomPropose,
                                              const QString&) override
    {
        // Recorded before the script is consulted, so the proposed name is known even when the
        // export is then given up.
        proposes.append(nomPropose);
        if (reponses.empty())
            return std::nullopt;
        TChoixExport reponse = reponses.front();
        reponses.pop_front();
        return reponse;
    }
    // Adds one entry for each call, so the size of the vector counts the print requests.
    void Imprime(QWidget*, const QStringList& lignes) override { imprimees.push_back(lignes); }

    std::deque<TChoixExport> reponses;
    QStringList proposes;
    std::vector<QStringList> imprimees;
};

// Two Mini-Z nights (Zoé's name spelt two ways, an "Anne" of two clubs), a Buggy category on
// the first, and a third race file that is missing.
class SaisonWindow : public testing::Test
{
protected:
    // The race files and the season file are written first and the window is then shown empty; a
    // test loads the season with Ouvre().
    void SetUp() override
    {
        ResetGlobals();
        const QDir dossier(dossier_.path());
        // The pilots stand in finishing order: the tests count on 25 points for the first, 20 for
        // the second and 16 for the third. Zoé thus earns 25 and then 16, Paul 16 and then 25, and
        // each Anne 20.
        auto premiere = SoireeSaison(u"Mini-Z"_s, {{u"Zoé Lefèvre"_s, u"RC Lyon"_s},
                                                   {u"Anne"_s, u"Bolides"_s},
                                                   {u"Paul"_s, u"RC Lyon"_s}});
        AjouteCategorieSaison(*premiere, u"Buggy"_s, {{u"Rémi"_s, {}}, {u"Sarah"_s, {}}});
        EcritSoiree(dossier, u"1.run"_s, *premiere);
        EcritSoiree(dossier, u"2.run"_s,
                    *SoireeSaison(u"Mini-Z"_s, {{u"Paul"_s, u"RC Lyon"_s},
                                                {u"Anne"_s, u"Mini 38"_s},
                                                {u"ZOE LEFEVRE"_s, u"rc lyon"_s}}));
        TSaison saison;
        saison.Titre = u"Hiver"_s;
        // The third name is listed but no such file is written, which gives the missing race.
        saison.Courses = {u"1.run"_s, u"2.run"_s, u"3.run"_s};
        saison.Enregistre(Fichier());
        frm = std::make_unique<TFrmSaison>(notifier, sortie, dialogues, nullptr);
        frm->show();
    }

    QString Fichier() const { return dossier_.filePath(u"hiver.saison"_s); }
    QString Chemin(const QString& nom) const { return dossier_.filePath(nom); }

    // Looks a control up by object name and type. It throws instead of returning null, so a wrong
    // name fails the test with that name in the message.
    template <typename T> T& Control(const QString& nom)
    {
        T* control = frm->findChild<T*>(nom);
        if (control == nullptr)
            throw std::runtime_error("no control " + nom.toStdString());
        return *control;
    }
    // A click on a disabled button does nothing, so the state is checked first; otherwise the
    // failure would appear later and look unrelated.
    void Clique(const QString& nom)
    {
        QPushButton& bouton = Control<QPushButton>(nom);
        EXPECT_TRUE(bouton.isEnabled()) << nom.toStdString();
        QTest::mouseClick(&bouton, Qt::LeftButton);
    }
    // The file name has to be queued before the click, as the window asks for it while handling
    // that click.
    void Ouvre()
    {
        dialogues.fichiers.push_back(Fichier());
        Clique(u"BtOuvrir"_s);
    }
    // Takes the column before the row, the reverse of the model's index(). The tests use column 1
    // for the name, 3 for the total and 4 to 6 for the three nights.
    QString Cell(int col, int row) const
    {
        return frm->Grille().model()->index(row, col).data().toString();
    }
    int Lignes() const { return frm->Grille().model()->rowCount(); }
    // Gives the first row with exactly this name, or -1 if there is none. With two Annes it finds
    // the upper one.
    int LigneDe(const QString& nom) const
    {
        for (int row = 0; row < Lignes(); ++row)
            if (Cell(1, row) == nom)
                return row;
        return -1;
    }
    // Clicks the rows as the user does, Ctrl held after the first.
    void Choisit(const std::vector<int>& rows)
    {
        QTableView& table = frm->Grille();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The click position comes from the name column, taken in the coordinates of the
            // viewport that receives the click.
            const QRect rect = table.visualRect(table.model()->index(rows[i], 1));
            QTest::mouseClick(table.viewport(), Qt::LeftButton,
                              i == 0 ? Qt::NoModifier : Qt::ControlModifier, rect.center());
        }
    }

    QTemporaryDir dossier_;
    TFakeNotifier notifier;
    TScriptedSortie sortie;
    TScriptedDialoguesSaison dialogues;
    // Declared last, so the window is destroyed before the fakes it refers to and before the
    // folder is removed.
    std::unique_ptr<TFrmSaison> frm;
};

TEST_F(SaisonWindow, SeasonWindowShowsEachCategoryAndNamesTheMissingRace)
{
    // No season is loaded yet, so there is nothing to export.
    EXPECT_FALSE(Control<QPushButton>(u"BtExport"_s).isEnabled());
    Ouvre();
    EXPECT_EQ(Control<QLabel>(u"LblTitre"_s).text(), u"Saison - Hiver"_s);
    QTabBar& categories = frm->Categories();
    // Buggy gets a tab although just one of the races has that category.
    ASSERT_EQ(categories.count(), 2);
    EXPECT_EQ(categories.tabText(0), u"Mini-Z"_s);
    EXPECT_EQ(categories.tabText(1), u"Buggy"_s);

    QLabel& problemes = Control<QLabel>(u"LblProblemes"_s);
    EXPECT_TRUE(problemes.isVisible());
    EXPECT_EQ(problemes.text(), u"3.run : fichier introuvable"_s);
    QListWidget& courses = Control<QListWidget>(u"LstCourses"_s);
    ASSERT_EQ(courses.count(), 3);
    EXPECT_EQ(courses.item(2)->text(), u"3  3.run"_s);
    // The missing race must stand out by its colour, whichever colour that is.
    EXPECT_NE(courses.item(2)->foreground().color(), courses.item(0)->foreground().color());

    // Zoé matched over both nights; Anne of two clubs is two pilots.
    ASSERT_EQ(Lignes(), 4);
    EXPECT_EQ(Cell(1, 0), u"Paul"_s);
    // The two spellings form one row, which shows the spelling of the second night.
    const int zoe = LigneDe(u"ZOE LEFEVRE"_s);
    ASSERT_GE(zoe, 0);
    // 25 from the first night and 16 from the second.
    EXPECT_EQ(Cell(3, zoe), u"41"_s);
    EXPECT_EQ(Cell(4, zoe), u"25"_s);
    EXPECT_EQ(Cell(5, zoe), u"16"_s);
    EXPECT_EQ(Cell(6, zoe), QString()) << "the missing night";
    EXPECT_EQ(Cell(8, zoe), u"2"_s);

    // One result dropped: Zoé's 16 is struck through on screen.
    Control<QSpinBox>(u"SpRetires"_s).setValue(1);
    EXPECT_EQ(Cell(3, LigneDe(u"ZOE LEFEVRE"_s)), u"25"_s);
    // The row is looked up again because dropping a result may change the order. Column 5 is the
    // second night, where the 16 stands.
    const QModelIndex seize = frm->Grille().model()->index(LigneDe(u"ZOE LEFEVRE"_s), 5);
    EXPECT_TRUE(seize.data(TGridModel::CellRolesRole).value<TCellRoles>().dropped);
    EXPECT_EQ(TSaison::Charge(Fichier()).ResultatsRetires, 1) << "kept in the season file";

    categories.setCurrentIndex(1);
    EXPECT_EQ(Cell(1, 0), u"Rémi"_s);
    EXPECT_EQ(Cell(3, 0), u"25"_s);
}

// Exports from the window and runs the command line on the same season and category, then compares
// the two texts once encoding and line ends have been made equal.
TEST_F(SaisonWindow, SeasonWindowExportsAreThoseOfKorvCliSeason)
{
    Ouvre();
    const auto cli = [this](const QString& format) {
        QBuffer out;
        QBuffer err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        // The missing race leads to exit code 1 and a line on the error output, yet the standings
        // are still written, so there is text to compare.
        EXPECT_EQ(RunKorvCli(
                      {u"season"_s, Fichier(), u"--category"_s, u"Mini-Z"_s, u"--format"_s, format},
                      out, err),
                  1);
        EXPECT_EQ(err.data(), "korv-cli: 3.run : fichier introuvable\n");
        return QString::fromUtf8(out.data());
    };
    // Queues the path and the type, clicks export, and reads back the file that was really
    // written.
    const auto exporte = [this](const QString& nom, TExportType type) {
        sortie.reponses.push_back({Chemin(nom), type});
        Clique(u"BtExport"_s);
        QFile fichier(Chemin(nom));
        EXPECT_TRUE(fichier.open(QIODevice::ReadOnly));
        // The file is in Windows-1252 with CR LF, korv-cli's output in UTF-8 with LF.
        return FromAnsi(fichier.readAll()).replace(u"\r\n"_s, u"\n"_s);
    };
    const QString html = exporte(u"saison.html"_s, TExportType::Html);
    EXPECT_TRUE(html.startsWith(u"<strong>Saison - Hiver</strong><br>\n<strong>Mini-Z</strong>"_s));
    EXPECT_EQ(html, cli(u"html"_s));
    EXPECT_EQ(exporte(u"saison.csv"_s, TExportType::Csv), cli(u"csv"_s));
    // The proposed name is made from the season title and the category shown.
    EXPECT_EQ(sortie.proposes.first(), u"Saison - Hiver - Mini-Z.html"_s);

    Clique(u"BtPrint"_s);
    ASSERT_EQ(sortie.imprimees.size(), 1u);
    // The second printed line is the heading of the category shown.
    EXPECT_EQ(sortie.imprimees[0][1], u"<strong>Mini-Z</strong><br><br>"_s);
}

TEST_F(SaisonWindow, SeasonWindowMergeAndSplitAreKeptInTheSeasonFile)
{
    Ouvre();
    ASSERT_EQ(Lignes(), 4);
    const int anne = LigneDe(u"Anne"_s);
    // Both have 20 points and follow each other in the table, so the second Anne is expected in
    // the next row. The selection below depends on that.
    ASSERT_EQ(Cell(1, anne + 1), u"Anne"_s) << "the two Annes share their place";
    Choisit({anne, anne + 1});
    // Two unmerged rows can be merged but not split. Further down, the single merged row gives the
    // opposite.
    EXPECT_FALSE(Control<QPushButton>(u"BtSeparer"_s).isEnabled());
    Clique(u"BtFusionner"_s);

    ASSERT_EQ(Lignes(), 3);
    // 20 points from each night now add up on one row.
    EXPECT_EQ(Cell(3, LigneDe(u"Anne"_s)), u"40"_s);
    TSaison saison = TSaison::Charge(Fichier());
    ASSERT_EQ(saison.Fusions.size(), 1u);
    // One merge that joins two entries.
    EXPECT_EQ(saison.Fusions[0].size(), 2u);

    // Opened again, the merge is there; taken apart, the file holds none.
    frm = std::make_unique<TFrmSaison>(notifier, sortie, dialogues, nullptr);
    frm->show();
    // This window is new and has seen none of the earlier clicks, so the merge can come only from
    // the season file.
    Ouvre();
    ASSERT_EQ(Lignes(), 3);
    Choisit({LigneDe(u"Anne"_s)});
    EXPECT_FALSE(Control<QPushButton>(u"BtFusionner"_s).isEnabled());
    Clique(u"BtSeparer"_s);
    EXPECT_EQ(Lignes(), 4);
    EXPECT_TRUE(TSaison::Charge(Fichier()).Fusions.empty());
}

TEST_F(SaisonWindow, SeasonWindowCreatesASeasonAndEditsItsRules)
{
    dialogues.fichiers.push_back(Chemin(u"ete.saison"_s));
    Clique(u"BtNouvelle"_s);
    // A new season takes its title from the file name.
    EXPECT_EQ(Control<QLabel>(u"LblTitre"_s).text(), u"Saison - ete"_s);
    EXPECT_EQ(frm->Categories().count(), 0);
    EXPECT_TRUE(Control<QLabel>(u"LblVide"_s).isVisible());

    dialogues.courses.push_back({Chemin(u"1.run"_s), Chemin(u"2.run"_s)});
    Clique(u"BtAjoutCourses"_s);
    // The same race a second time, to show that a race already in the season is not added again.
    dialogues.courses.push_back({Chemin(u"2.run"_s)});
    Clique(u"BtAjoutCourses"_s);
    EXPECT_EQ(TSaison::Charge(Chemin(u"ete.saison"_s)).Courses,
              (QStringList{u"1.run"_s, u"2.run"_s}))
        << "kept relative to the season file, each once";
    EXPECT_EQ(frm->Categories().count(), 2);

    // Under this scale a first place earns 10 points, a second 5 and the places after that none.
    QLineEdit& bareme = Control<QLineEdit>(u"EdBareme"_s);
    bareme.selectAll();
    QTest::keyClicks(&bareme, u"10 - 5"_s);
    QTest::keyClick(&bareme, Qt::Key_Return);
    EXPECT_EQ(TSaison::Charge(Chemin(u"ete.saison"_s)).Bareme, (std::vector<int>{10, 5}));
    // The spaces typed around the dash are accepted, and the field is rewritten in its plain form.
    EXPECT_EQ(bareme.text(), u"10-5"_s);
    EXPECT_EQ(Cell(3, 0), u"10"_s) << "Paul: third for no point, then first";

    bareme.selectAll();
    QTest::keyClicks(&bareme, u"dix"_s);
    QTest::keyClick(&bareme, Qt::Key_Return);
    // A scale that cannot be read is reported once, and the field then goes back to the last valid
    // one.
    EXPECT_EQ(notifier.Textes().value(0), u"Barème incorrect : dix"_s);
    EXPECT_EQ(bareme.text(), u"10-5"_s);

    QComboBox& classement = Control<QComboBox>(u"CbClassement"_s);
    // Down moves the box to its next entry, and that choice must reach the file without a further
    // step.
    QTest::keyClick(&classement, Qt::Key_Down);
    EXPECT_EQ(TSaison::Charge(Chemin(u"ete.saison"_s)).Classement, TClassementRetenu::Classement);

    QListWidget& courses = Control<QListWidget>(u"LstCourses"_s);
    // Row 0 is 1.run, the one race with a Buggy category, so removing it leaves a single tab.
    courses.setCurrentRow(0);
    Clique(u"BtRetireCourse"_s);
    EXPECT_EQ(TSaison::Charge(Chemin(u"ete.saison"_s)).Courses, (QStringList{u"2.run"_s}));
    EXPECT_EQ(frm->Categories().count(), 1);
}

} // namespace

namespace {

// While a heat is running, the buttons that open a window or print are disabled. The rules can
// still be changed, and the end of the heat gives the export button back.
TEST_F(SaisonWindow, SeasonWindowOpensNoDialogDuringAHeat)
{
    Ouvre();
    frm->SetMancheEnCours(true);
    for (const QString& bouton :
         {u"BtNouvelle"_s, u"BtOuvrir"_s, u"BtAjoutCourses"_s, u"BtExport"_s, u"BtPrint"_s})
        EXPECT_FALSE(Control<QPushButton>(bouton).isEnabled()) << bouton.toStdString();
    // Called directly, past the disabled button, to show that the window itself also refuses to
    // print during a heat.
    frm->Imprime();
    EXPECT_TRUE(sortie.imprimees.empty());
    // What opens no window stays at hand: the standings keep following the rules.
    Control<QSpinBox>(u"SpRetires"_s).setValue(1);
    // Read from disk, so the change made during the heat was stored and not just shown.
    EXPECT_EQ(TSaison::Charge(Fichier()).ResultatsRetires, 1);
    frm->SetMancheEnCours(false);
    EXPECT_TRUE(Control<QPushButton>(u"BtExport"_s).isEnabled());
}

} // namespace
