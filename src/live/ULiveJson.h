#pragma once

#include "heat/UHeatSession.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

class TCategorie;
class TCourse;
class TSaisonOuverte;
class TGrid;
struct THeatView;
class TEnchainement;

// The documents of the read-only results API, built from the race and, in the program, from the
// heat session. Names are English and stable: the README gives their schema. Categories, series
// and rounds are numbered from 1 in race order, as korv-cli numbers them.

// A table as the windows show it: the heading row as "columns", then one entry per data row with
// its "cells" and the "corrected" column indexes (typed in by hand, laps taken away).
QJsonObject JsonTable(const TGrid& grille);

// The held round and its heat: running order, laps, last and best lap, gaps, clock labels.
// Without a held round, "loaded" is false and there is no car.
QJsonObject JsonHeat(const THeatView& vue, const QString& ecoule, const QString& restant);
// With the band of the public screen: the red flag, or the sequence's next heat.
QJsonObject JsonHeat(const THeatSession* session, const TEnchainement* enchainement = nullptr);

// Every category with its series, their pilots and frequencies, and their rounds; "next" is the
// first round not yet run, leaving out the one whose heat runs (null when none is left).
QJsonObject JsonSeries(const TCourse& course, const THeatSession* session);

// The standings of category numero (from 1) as the window shows them first: its own method and
// best rounds, general tab. Ranks the category's finished rounds. Empty for no such category.
std::optional<QJsonObject> JsonStandings(TCourse& course, int numero);
QJsonArray JsonAllStandings(TCourse& course);

// The season open in the program: its title, each category's standings as the season window
// shows them (each row with the "dropped" column indexes, results left out of the total) and
// the race files that could not be taken in. Null when no season is open.
QJsonValue JsonSeason(const TSaisonOuverte& saison);

// The finished rounds, in race order.
QJsonArray JsonRounds(const TCourse& course);
// One round's results as the heat window shows them, speeds from the track of the round's
// category as mesurePiste measures it; empty when the numbers name none.
std::optional<QJsonObject> JsonRound(const TCourse& course, int categorie, int serie, int manche,
                                     const THeatSession::TMesurePiste& mesurePiste);
