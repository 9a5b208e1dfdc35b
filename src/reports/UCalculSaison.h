#pragma once

#include "model/UCourse.h"
#include "reports/USaison.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// The season standings: each race night ranks a category (its final, or its standings), the
// places give points by the season's scale, the pilots are matched across nights by name and
// club, and each pilot keeps his best results.

// A name or a club as pilots are matched: blanks trimmed and single, letter case and accents
// left out ("  Zoé  LEFÈVRE" and "zoe lefevre" are the same).
QString PlieNom(const QString& texte);

enum class TEtatCourse {
    Lue,           // read; it holds a category of the season
    Absente,       // no such file
    Endommagee,    // the file cannot be read as a race
    AutreCategorie // read, but it holds none of the season's categories
};

// One race night of the season, as its file was read.
struct TCourseSaison
{
    QString fichier; // as the season lists it
    QString chemin;  // where it was looked for
    TEtatCourse etat = TEtatCourse::Absente;
    QString detail; // why it cannot be read
    std::unique_ptr<TCourse> course;
};

// Reads every race file of the season, in order. A file that is missing, damaged or of another
// category is kept with its state: the others are computed without it.
std::vector<TCourseSaison> ChargeCourses(const TSaison& saison, const QString& fichierSaison);
// The race files that are not read, one text each: "soiree-3.run: file not found".
QStringList ProblemesCourses(const std::vector<TCourseSaison>& courses);

// A pilot's result in one race night: place 0 when he did not race it.
struct TResultatCourse
{
    int place = 0;
    int points = 0;
    bool retire = false; // among the worst results, left out of the total
    int identite = -1;   // the entry of the line's identites he ran under
};

struct TLigneSaison
{
    int place = 0; // pilots equal on every tie-break share it
    QString nom;   // as the last race night he ran names him
    QString club;
    std::int64_t points = 0;
    std::vector<TResultatCourse> courses; // one per race night of the season, in order
    int meilleurePlace = 0;
    int nbCourses = 0;
    // The names under which his results were found: what a merge or a split is made of.
    std::vector<TPiloteSaison> identites;
    bool fusionne = false; // made of a merge kept in the season
};

// The standings of one category over the season.
struct TClassementSaison
{
    QString categorie;
    // Per race night of the season: the category has a ranking there. Only those nights count
    // for the results a pilot drops.
    std::vector<bool> courue;
    std::vector<TLigneSaison> lignes;
};

// Every category of the season (those it lists, or else every category met in its races, in the
// order they are first met; finals are never a category of their own). Ranks the rounds it reads.
//
// Each pilot keeps his best max(1, N - D) results, N being the nights the category ran and D the
// results dropped: a night he missed is among his worst. Ties are broken by the better results
// (every night's points, best first, then the one with more results), then by the best place.
std::vector<TClassementSaison> CalculeSaison(const TSaison& saison,
                                             std::vector<TCourseSaison>& courses);

// The places a race night gives its category: the pilots of its last final that has results,
// final A first, each final in its own order, then the pilots of the standings the finals left
// out; or the category's standings. Each with the pilot of its Id, null when the category has no
// such pilot (the place is taken all the same).
std::vector<const TPilote*> RangsDeLaCourse(TCourse& course, TCategorie& categorie,
                                            TClassementRetenu classement);

// The manual choices of the window, written into the season.
// The pilots of these lines are one pilot from now on.
void Fusionne(TSaison& saison, const std::vector<const TLigneSaison*>& lignes);
// Takes the line apart: a merge is undone; a pilot matched over several nights becomes one pilot
// per night. False when there is nothing to take apart.
bool Separe(TSaison& saison, const TLigneSaison& ligne);
