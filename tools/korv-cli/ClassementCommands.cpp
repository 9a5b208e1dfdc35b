/*
 * Prints the standings of a category, exports them or one round to a file, and adds a final
 * category to a race. Each command parses its options, loads the race, then picks the category by
 * its number. CalculeVue gives the standings and the export the same method, best rounds and tab,
 * while RunFinals ranks with the category's own settings. The categories, series and rounds handed
 * around are references into the loaded race, which must outlive them.
 */
#include "Cli.h"
#include "CliOptions.h"
#include "heat/UHeatParams.h"
#include "heat/UHeatTables.h"

#include "model/UFichier.h"
#include "reports/UClassement.h"
#include "reports/UExports.h"
#include "support/USettings.h"

#include <algorithm>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TCourse> ChargeCourse(const QString& path)
{
    auto course = std::make_unique<TCourse>();
    LoadWholeFile(path, [&course](QIODevice& stream) { course->LoadFromStream(stream); });
    return course;
}

// The race file is the one positional argument.
QString Fichier(const TCliOptions& options)
{
    if (options.Positional().size() != 1)
        throw ECliUsage(u"expected one race file"_s);
    return options.Positional().first();
}

// --category I, counted from 1.
TCategorie& Categorie(TCourse& course, const TCliOptions& options)
{
    // Called for its exception alone: without the option, Integer would return its fallback 0 and
    // the index below would be -1.
    options.Required(u"category"_s);
    const int index = options.Integer(u"category"_s, 0, 1);
    // The last valid number equals the count: with 2 categories, 2 gives index 1 and 3 is refused.
    if (index > course.Categories.Count())
        throw ECli(u"--category %1: the race has %2 categories"_s.arg(index).arg(
            course.Categories.Count()));
    return *course.Categories[index - 1];
}

// The standings as the window shows them: method, best rounds and tab.
struct TVueClassement
{
    TMethodeCalcul methode;
    int meilleures;
    int onglet;
    TPtLstPilote liste;
    // Only a start value; CalculeVue assigns the real grid.
    TGrid grille{1, 1};
    QString titre;
    QString legende; // the caption of the shown tab
};

// Shared by the two commands that call CalculeVue. An option read there or in Categorie has to be
// listed, since TCliOptions refuses names it is not given.
const QStringList OptionsClassement{u"category"_s, u"method"_s, u"best"_s, u"tab"_s};

void CalculeVue(TCategorie& categorie, const TCliOptions& options, TVueClassement& vue)
{
    const QString defaut =
        MethodeDeCategorie(categorie) == TMethodeCalcul::Points ? u"points"_s : u"laps"_s;
    vue.methode = options.Choice(u"method"_s, {u"laps"_s, u"points"_s}, defaut) == u"points"_s
                      ? TMethodeCalcul::Points
                      : TMethodeCalcul::ToursTemps;
    // Integer does not check its fallback against the minimum, so a category that stores 0 best
    // rounds is raised to 1 here.
    vue.meilleures = options.Integer(u"best"_s, std::max(1, categorie.NbMeilleuresManches), 1);
    vue.onglet = options.Integer(u"tab"_s, 0, 0);
    // The tab is checked against the real list of tabs before it is used as an index into it at
    // the end.
    const QStringList onglets = OngletsClassement(categorie);
    if (vue.onglet >= onglets.size())
        throw ECli(u"--tab %1: the category has %2 series"_s.arg(vue.onglet)
                       .arg(categorie.Series.Count()));
    // Must come before the grid, which is made from the list filled here.
    Calculer(categorie, vue.methode, vue.meilleures, vue.liste);
    vue.grille = GrilleClassement(categorie, vue.liste, vue.methode, vue.onglet);
    vue.titre = TitreClassement(categorie);
    vue.legende = onglets[vue.onglet];
}

void Ecrit(QIODevice& out, const QStringList& lignes)
{
    for (const QString& ligne : lignes)
        out.write((ligne + u'\n').toUtf8());
}

} // namespace

void RunStandings(const QStringList& arguments, QIODevice& out)
{
    const TCliOptions options(arguments, OptionsClassement + QStringList{u"format"_s});
    const QString format = options.Choice(u"format"_s, {u"text"_s, u"csv"_s, u"html"_s}, u"text"_s);
    auto course = ChargeCourse(Fichier(options));
    TVueClassement vue;
    CalculeVue(Categorie(*course, options), options, vue);

    QStringList lignes;
    if (format == u"csv"_s) {
        GridToCsv(vue.grille, lignes);
    } else if (format == u"html"_s) {
        lignes = LignesHtmlClassement(vue.titre, vue.legende, vue.grille);
    } else {
        // The empty last item prints a blank line between the headings and the table.
        lignes = QStringList{vue.titre, vue.legende, TexteMeilleuresManches(vue.meilleures), {}} +
                 LignesAlignees(vue.grille);
    }
    Ecrit(out, lignes);
}

namespace {

// --series J --round K of the category, both counted from 1.
TManche& Manche(TCategorie& categorie, const TCliOptions& options, TSerie*& serie)
{
    // Both fallbacks are 0 and would lead to index -1, so the caller must make sure that both
    // options are present; RunExport does.
    const int indexSerie = options.Integer(u"series"_s, 0, 1);
    const int indexManche = options.Integer(u"round"_s, 0, 1);
    if (indexSerie > categorie.Series.Count())
        throw ECli(u"--series %1: the category has %2 series"_s.arg(indexSerie)
                       .arg(categorie.Series.Count()));
    // The series goes back through the parameter because the caller needs its label and its data
    // along with the round.
    serie = categorie.Series[indexSerie - 1];
    if (indexManche > serie->Manches.Count())
        throw ECli(
            u"--round %1: the series has %2 rounds"_s.arg(indexManche).arg(serie->Manches.Count()));
    return *serie->Manches[indexManche - 1];
}

// The heat window's export of a round: its results and its lap times.
QStringList LignesExportManche(TCategorie& categorie, const TCliOptions& options, bool csv)
{
    TSerie* serie = nullptr;
    TManche& manche = Manche(categorie, options, serie);
    THeatParams params = MakeHeatParams(Settings(), manche.Finale);
    // Replaces the length set by MakeHeatParams with the one measured for this category's track,
    // which is 0 when there is no drawing.
    params.LongueurPiste = MesurePisteCli(categorie);
    const THeatView vue = RoundView(categorie, *serie, manche, params);
    const TGrid resultats = ResultsGrid(vue);
    const TGrid tempsParTour = LapTimesGrid(vue);
    // The CSV holds the two grids alone; the other format also carries the labels of the category,
    // series and round.
    if (csv)
        return LignesCsv({&resultats, &tempsParTour});
    return LignesManche(categorie.Libelle, serie->Libelle, manche.Libelle, resultats, tempsParTour,
                        TSortie::Export);
}

} // namespace

void RunExport(const QStringList& arguments, QIODevice&)
{
    const TCliOptions options(
        arguments, OptionsClassement + QStringList{u"format"_s, u"out"_s, u"series"_s, u"round"_s});
    // The fallback is not one of the words, so Choice refuses a command line without --format.
    const QString format = options.Choice(u"format"_s, {u"html"_s, u"csv"_s}, QString());
    const QString sortie = options.Required(u"out"_s);
    // Neither option means the standings and both mean a round; one alone would not identify a
    // round.
    if (options.Has(u"series"_s) != options.Has(u"round"_s))
        throw ECliUsage(u"--series and --round go together"_s);
    auto course = ChargeCourse(Fichier(options));
    TCategorie& categorie = Categorie(*course, options);

    QStringList lignes;
    if (options.Has(u"series"_s)) {
        lignes = LignesExportManche(categorie, options, format == u"csv"_s);
    } else {
        TVueClassement vue;
        CalculeVue(categorie, options, vue);
        if (format == u"csv"_s)
            GridToCsv(vue.grille, lignes);
        else
            lignes = LignesHtmlClassement(vue.titre, vue.legende, vue.grille);
    }
    // Turned into an ECli so that RunKorvCli can report it as one line with the command's failure
    // code.
    try {
        SaveLines(lignes, sortie);
    } catch (const EExportError& error) {
        throw ECli(QString::fromStdString(error.what()));
    }
}

void RunFinals(const QStringList& arguments, QIODevice& out)
{
    const TCliOptions options(arguments, {u"category"_s, u"out"_s, u"max"_s});
    const QString sortie = options.Required(u"out"_s);
    // With the lowest int as minimum, Integer refuses only what is not a whole number in range;
    // any other value goes on to GenererFinale.
    const int maxParSerie =
        options.Integer(u"max"_s, Settings().NbPiloteMaxParSerie, std::numeric_limits<int>::min());
    auto course = ChargeCourse(Fichier(options));
    TCategorie& source = Categorie(*course, options);

    // As the button does: the general ranking of the category's own method and best rounds.
    TPtLstPilote liste;
    // The number of best rounds is passed as stored, without the floor of 1 that CalculeVue
    // applies.
    Calculer(source, MethodeDeCategorie(source), source.NbMeilleuresManches, liste);
    const TCategorie* finale = GenererFinale(*course, source, liste, maxParSerie);
    // The bytes are taken after GenererFinale because the new category has to be part of the race
    // that is written.
    SaveReplacing(sortie, course->ToBytes());

    // Printed only once the file is saved: the label of the final category, then a line per series
    // with its pilots' Ids, such as "A: 4 7 12".
    QStringList lignes{finale->Libelle};
    for (const auto& serie : finale->Series)
        lignes.append(serie->Libelle + u": "_s + serie->Pilotes.join(u' '));
    Ecrit(out, lignes);
}
