#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

// A season: the race nights of a championship, kept in a small UTF-8 JSON file (".saison") that
// names the race files, the points of each place, how many worst results each pilot drops, which
// ranking of a night gives its places, and the pilots the organiser merged or split by hand.

// Which ranking of a race night gives the places: its final when it ran one (its standings
// otherwise), or always its standings.
enum class TClassementRetenu { Finale, Classement };

// A pilot as a race night names him. Without a race, every night where he has that name and club.
struct TPiloteSaison
{
    QString Nom;
    QString Club;
    QString Course; // a race file as the season lists it; empty: every race
    bool operator==(const TPiloteSaison&) const = default;
};

class ESaison : public std::runtime_error
{
public:
    ESaison(const QString& path, const QString& what);
    // A message that names the file already.
    explicit ESaison(const std::string& message);
};

class TSaison
{
public:
    // 25-20-16-13-11-10-9-8-7-6-5-4-3-2-1: the points of places 1 to 15, none beyond.
    static std::vector<int> BaremeParDefaut();

    QString Titre;
    // The race files in season order, as written: relative to the season file's folder, or
    // absolute; "\" and "/" both separate folders.
    QStringList Courses;
    std::vector<int> Bareme = BaremeParDefaut();
    int ResultatsRetires = 0;
    TClassementRetenu Classement = TClassementRetenu::Finale;
    // The categories ranked, by name; empty: every category the races hold.
    QStringList Categories;
    // Pilots that are one and the same: every group's results count for one pilot.
    std::vector<std::vector<TPiloteSaison>> Fusions;
    // A pilot of one race (Course set) that is not the pilot of that name and club elsewhere.
    std::vector<TPiloteSaison> Separations;

    // The path of a listed race file, from the folder of the season file.
    static QString CheminCourse(const QString& fichierSaison, const QString& course);

    QByteArray ToJson() const;
    // ESaison, naming the member, when the JSON is not a season or holds a wrong value.
    static TSaison FromJson(const QByteArray& json, const QString& path);

    // ESaison when the file cannot be read or is not a season.
    static TSaison Charge(const QString& path);
    // Replaces the file as a whole; ESaison when it cannot be written.
    void Enregistre(const QString& path) const;
};

// "25-20-16" for a scale, and back. A text that is not numbers apart by "-" (spaces or commas
// are taken as well) gives nothing.
QString TexteBareme(const std::vector<int>& bareme);
bool LitBareme(const QString& texte, std::vector<int>& bareme);
