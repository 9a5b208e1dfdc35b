/*
 * Builds the JSON documents of the live pages from the race, the heat and the season. Most texts
 * are read from the same grids the reports and the heat window use, so a page shows the cells as
 * they are formatted there. Grids keep their headings in row 0, so data row n stands for slot n -
 * 1, and the numbers given out for categories, series and rounds count from 1. Nothing is cached
 * here: each call reads the objects as they are, and the caller decides when to build again.
 */
#include "live/ULiveJson.h"

#include "heat/UEnchainement.h"

#include "heat/UHeatParams.h"
#include "heat/UHeatSession.h"
#include "heat/UHeatTables.h"
#include "heat/UHeatView.h"
#include "model/UCategorie.h"
#include "model/UCourse.h"
#include "model/UManche.h"
#include "model/USerie.h"
#include "reports/UClassement.h"
#include "reports/UGrid.h"
#include "reports/USaisonOuverte.h"
#include "reports/USerieTable.h"
#include "support/Time_.h"
#include "support/USettings.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The columns of the heat window's results grid.
enum TColonneResultats { ColNom = 1, ColFrequence, ColTours, ColTemps, ColEcart, ColMeilleur };

std::size_t At(int index)
{
    return static_cast<std::size_t>(index);
}

// The time of the pilot's latest counted lap, or an empty string when there is none to show.
QString DernierTour(const TManche& manche, int slot)
{
    const int tours = manche.Tours[At(slot)];
    // The list of times can be shorter than the list of slots, so the slot is checked before it is
    // used.
    if (tours <= 0 || At(slot) >= manche.TempsParTour.size())
        return {};
    const TTimeArray& temps = manche.TempsParTour[At(slot)];
    // Lap n is at index n - 1: with 7 laps, index 6 is read. A lap count above the number of
    // recorded times, or a time that is not positive, gives no text.
    if (At(tours) > temps.size() || temps[At(tours - 1)] <= 0)
        return {};
    return FormatNnSsZzz(temps[At(tours - 1)]);
}

// The place is the rank in the running order, while the slot fixes both the car number and the
// grid row: slot 2 in first place gives place 1, car 3, row 3. The laps are a number taken from
// the round; the times and the gap are the grid's texts.
QJsonObject JsonVoiture(const THeatView& vue, const TGrid& resultats, int place, int slot)
{
    const int row = slot + 1;
    return {
        {u"place"_s, place},
        {u"car"_s, slot + 1},
        {u"pilot"_s, resultats.Cell(ColNom, row)},
        {u"frequency"_s, resultats.Cell(ColFrequence, row)},
        {u"laps"_s, vue.manche->Tours[At(slot)]},
        {u"time"_s, resultats.Cell(ColTemps, row)},
        {u"lastLap"_s, DernierTour(*vue.manche, slot)},
        {u"bestLap"_s, resultats.Cell(ColMeilleur, row)},
        {u"gap"_s, resultats.Cell(ColEcart, row)},
        {u"finished"_s, vue.Finished(slot)},
        {u"justPassed"_s, !vue.Finished(slot) && vue.Highlighted(slot)},
        {u"correctedLaps"_s, resultats.Roles(ColTours, row).corrected},
        {u"correctedTime"_s, resultats.Roles(ColTemps, row).corrected},
    };
}

// Where a round sits in the race, numbered from 1.
struct TPlace
{
    int categorie;
    int serie;
    int manche;
};

// The place is used without a check: it must come from a walk of the race or from numbers already
// tested against it.
QJsonObject JsonReference(const TCourse& course, const TPlace& place)
{
    const TCategorie& categorie = *course.Categories[place.categorie - 1];
    const TSerie& serie = *categorie.Series[place.serie - 1];
    const TManche& manche = *serie.Manches[place.manche - 1];
    return {
        {u"category"_s, place.categorie}, {u"series"_s, place.serie},
        {u"round"_s, place.manche},       {u"categoryName"_s, categorie.Libelle},
        {u"seriesName"_s, serie.Libelle}, {u"roundName"_s, manche.Libelle},
        {u"finished"_s, manche.Terminee},
    };
}

QJsonArray JsonPilotesSerie(const TCategorie& categorie, const TSerie& serie)
{
    const TGrid grille = GrilleSerie(serie, categorie.Pilotes);
    QJsonArray pilotes;
    // Row 0 holds the headings, so the row number is also the car number.
    for (int row = 1; row < grille.RowCount(); ++row)
        pilotes.append(QJsonObject{{u"car"_s, row},
                                   {u"pilot"_s, grille.Cell(ColNom, row)},
                                   {u"frequency"_s, grille.Cell(ColFrequence, row)}});
    return pilotes;
}

// Calls visit(place, categorie, serie, manche) for every round of the race, in race order.
template <class Visit> void ChaqueManche(const TCourse& course, Visit&& visit)
{
    // The indexes count from 0 and the place given to visit from 1, so the first round of the race
    // is {1, 1, 1}.
    for (int c = 0; c < course.Categories.Count(); ++c) {
        const TCategorie& categorie = *course.Categories[c];
        for (int s = 0; s < categorie.Series.Count(); ++s) {
            const TSerie& serie = *categorie.Series[s];
            for (int m = 0; m < serie.Manches.Count(); ++m)
                visit(TPlace{c + 1, s + 1, m + 1}, categorie, serie, *serie.Manches[m]);
        }
    }
}

} // namespace

// Splits a grid into its headings, from row 0, and its data rows. Each row lists the columns of
// its corrected cells, counted from 0: a row with only its fourth cell corrected gives [3]. A grid
// with headings alone gives an empty list of rows.
QJsonObject JsonTable(const TGrid& grille)
{
    QJsonArray colonnes;
    for (int col = 0; col < grille.ColCount(); ++col)
        colonnes.append(grille.Cell(col, 0));
    QJsonArray lignes;
    for (int row = 1; row < grille.RowCount(); ++row) {
        QJsonArray cellules;
        QJsonArray corrigees;
        for (int col = 0; col < grille.ColCount(); ++col) {
            cellules.append(grille.Cell(col, row));
            if (grille.Roles(col, row).corrected)
                corrigees.append(col);
        }
        lignes.append(QJsonObject{{u"cells"_s, cellules}, {u"corrected"_s, corrigees}});
    }
    return {{u"columns"_s, colonnes}, {u"rows"_s, lignes}};
}

QJsonObject JsonHeat(const THeatView& vue, const QString& ecoule, const QString& restant)
{
    // Each key is set from the start, so a page finds the same ones whether or not a round is
    // loaded.
    QJsonObject heat{{u"loaded"_s, vue.Loaded()},
                     {u"running"_s, vue.running},
                     {u"elapsed"_s, ecoule},
                     {u"remaining"_s, restant},
                     {u"category"_s, QString()},
                     {u"series"_s, QString()},
                     {u"round"_s, QString()},
                     {u"title"_s, QString()},
                     {u"flag"_s, vue.drapeau == TDrapeau::Vert    ? u"green"_s
                                 : vue.drapeau == TDrapeau::Rouge ? u"red"_s
                                                                  : u"restart"_s},
                     {u"banner"_s, QString()}};
    QJsonArray voitures;
    // The view's round pointer is read only behind this test. Category and series have their own
    // null checks, as a loaded view is not taken to have them.
    if (vue.Loaded()) {
        heat[u"category"_s] = vue.categorie ? vue.categorie->Libelle : QString();
        heat[u"series"_s] = vue.serie ? vue.serie->Libelle : QString();
        heat[u"round"_s] = vue.manche->Libelle;
        heat[u"title"_s] = HeatTitle(vue);
        const TGrid resultats = ResultsGrid(vue);
        // The cars are listed in running order, not by slot, so a page can show them as they come.
        for (int place = 0; place < static_cast<int>(vue.ordre.size()); ++place)
            voitures.append(JsonVoiture(vue, resultats, place + 1, vue.ordre[At(place)]));
    }
    heat[u"cars"_s] = voitures;
    return heat;
}

// Without a session, as when a race is only read from a file, the heat is an empty view with no
// times. The banner stays an empty text then, and redBanner is not present at all.
QJsonObject JsonHeat(const THeatSession* session, const TEnchainement* enchainement)
{
    if (session == nullptr)
        return JsonHeat(THeatView(), QString(), QString());
    QJsonObject heat = JsonHeat(session->View(), session->Ecoule(), session->Restant());
    // TexteBandeau returns the text and sets this for a banner to be shown in red.
    bool rouge = false;
    heat[u"banner"_s] = TexteBandeau(*session, enchainement, &rouge);
    heat[u"redBanner"_s] = rouge;
    return heat;
}

// Gives the whole programme of the race and, under "next", the first round still to be run, or
// null when none is left.
QJsonObject JsonSeries(const TCourse& course, const THeatSession* session)
{
    // The round in a busy session is on the track now, so it can't also be the next one. It is
    // recognised by its address, which means that course must be the race the session works on,
    // not a copy.
    const TManche* enCours = session != nullptr && session->Busy() ? session->Manche() : nullptr;
    QJsonValue suivante = QJsonValue::Null;
    ChaqueManche(course, [&](const TPlace& place, const TCategorie& categorie, const TSerie& serie,
                             const TManche& manche) {
        // The walk does not stop at the first match, so once a round is found the others are
        // skipped here. With round 1 finished and round 2 in the heat, round 3 is the next.
        if (!suivante.isNull() || manche.Terminee || &manche == enCours)
            return;
        QJsonObject reference = JsonReference(course, place);
        // The pilots are those of the series, so they are added here and not in JsonReference,
        // which the list of finished rounds uses too.
        reference[u"pilots"_s] = JsonPilotesSerie(categorie, serie);
        suivante = reference;
    });

    QJsonArray categories;
    for (int c = 0; c < course.Categories.Count(); ++c) {
        const TCategorie& categorie = *course.Categories[c];
        QJsonArray series;
        for (int s = 0; s < categorie.Series.Count(); ++s) {
            const TSerie& serie = *categorie.Series[s];
            QJsonArray manches;
            // Unfinished rounds are listed as well, with their state, unlike in JsonRounds.
            for (int m = 0; m < serie.Manches.Count(); ++m)
                manches.append(QJsonObject{{u"number"_s, m + 1},
                                           {u"name"_s, serie.Manches[m]->Libelle},
                                           {u"finished"_s, serie.Manches[m]->Terminee}});
            series.append(QJsonObject{{u"number"_s, s + 1},
                                      {u"name"_s, serie.Libelle},
                                      {u"pilots"_s, JsonPilotesSerie(categorie, serie)},
                                      {u"rounds"_s, manches}});
        }
        categories.append(QJsonObject{
            {u"number"_s, c + 1}, {u"name"_s, categorie.Libelle}, {u"series"_s, series}});
    }
    return {{u"next"_s, suivante}, {u"categories"_s, categories}};
}

// The number counts from 1; one outside the race gives nothing. The standings are computed afresh
// at each call.
std::optional<QJsonObject> JsonStandings(TCourse& course, int numero)
{
    if (numero < 1 || numero > course.Categories.Count())
        return std::nullopt;
    TCategorie& categorie = *course.Categories[numero - 1];
    const TMethodeCalcul methode = MethodeDeCategorie(categorie);
    // At least one round counts: a category set to 0 best rounds is computed, and reported, with
    // 1.
    const int meilleures = std::max(1, categorie.NbMeilleuresManches);
    TPtLstPilote liste;
    // Calculer fills liste, which the grid below reads, so it has to run first.
    Calculer(categorie, methode, meilleures, liste);
    return QJsonObject{
        {u"number"_s, numero},
        {u"category"_s, categorie.Libelle},
        {u"title"_s, TitreClassement(categorie)},
        {u"method"_s, methode == TMethodeCalcul::Points ? u"points"_s : u"laps"_s},
        {u"best"_s, meilleures},
        {u"table"_s, JsonTable(GrilleClassement(categorie, liste, methode, 0))},
    };
}

QJsonArray JsonAllStandings(TCourse& course)
{
    QJsonArray toutes;
    // The numbers stay within the race, so JsonStandings has a value each time and can be
    // dereferenced. None is skipped, which keeps category n at index n - 1, where the request for
    // a single category looks for it.
    for (int numero = 1; numero <= course.Categories.Count(); ++numero)
        toutes.append(*JsonStandings(course, numero));
    return toutes;
}

// Lists the finished rounds in race order, by name and place only; their results come from
// JsonRound.
QJsonArray JsonRounds(const TCourse& course)
{
    QJsonArray manches;
    ChaqueManche(course,
                 [&](const TPlace& place, const TCategorie&, const TSerie&, const TManche& manche) {
                     if (manche.Terminee)
                         manches.append(JsonReference(course, place));
                 });
    return manches;
}

std::optional<QJsonObject> JsonRound(const TCourse& course, int categorie, int serie, int manche,
                                     const THeatSession::TMesurePiste& mesurePiste)
{
    // Each number is tested before it is used as an index, from the category down, because the
    // next limit is known only once the level above is found.
    if (categorie < 1 || categorie > course.Categories.Count())
        return std::nullopt;
    const TCategorie& cat = *course.Categories[categorie - 1];
    if (serie < 1 || serie > cat.Series.Count())
        return std::nullopt;
    const TSerie& ser = *cat.Series[serie - 1];
    if (manche < 1 || manche > ser.Manches.Count())
        return std::nullopt;
    const TManche& round = *ser.Manches[manche - 1];
    // The options come from the settings as they are now and from whether the round is a final,
    // not from those in force when it was run.
    THeatParams params = MakeHeatParams(Settings(), round.Finale);
    // An empty function would throw when called, so without one the track length is 0.
    params.LongueurPiste = mesurePiste ? mesurePiste(cat) : 0;
    const THeatView vue = RoundView(cat, ser, round, params);
    // The numbers were tested above, as JsonReference needs.
    QJsonObject reponse = JsonReference(course, {categorie, serie, manche});
    reponse[u"results"_s] = JsonTable(ResultsGrid(vue));
    return reponse;
}

// Gives null when no season is open, otherwise one table for each category's standings, with the
// season's title and its list of problems.
QJsonValue JsonSeason(const TSaisonOuverte& saison)
{
    if (!saison.EstOuverte())
        return QJsonValue::Null;
    QJsonArray categories;
    for (const TClassementSaison& classement : saison.Classements()) {
        const TGrid grille = GrilleSaison(classement);
        QJsonObject table = JsonTable(grille);
        QJsonArray lignes = table.value(u"rows"_s).toArray();
        // The rows from JsonTable leave out the headings, so lignes[0] is grid row 1, hence the +
        // 1 below.
        for (qsizetype i = 0; i < lignes.size(); ++i) {
            QJsonObject ligne = lignes[i].toObject();
            QJsonArray retires;
            // Dropped cells are marked as the corrected ones are, by column counted from 0, but
            // only season tables have this list, so it is added here and not in JsonTable.
            for (int col = 0; col < grille.ColCount(); ++col)
                if (grille.Roles(col, static_cast<int>(i) + 1).dropped)
                    retires.append(col);
            ligne.insert(u"dropped"_s, retires);
            // Qt's JSON values are copies: the changed row has to be put back in the array, and
            // the array back in the table, or the additions would be lost.
            lignes[i] = ligne;
        }
        table.insert(u"rows"_s, lignes);
        categories.append(QJsonObject{{u"name"_s, classement.categorie}, {u"table"_s, table}});
    }
    return QJsonObject{
        {u"title"_s, saison.Titre()},
        {u"categories"_s, categories},
        {u"problems"_s, QJsonArray::fromStringList(saison.Problemes())},
    };
}
