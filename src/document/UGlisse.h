#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Pilots dragged from the race tree or from the rows of a grid: each one by the position of its
// category in the race and its Id.
struct TPiloteGlisse
{
    int categorie = -1;
    std::int32_t id = 0;
    bool operator==(const TPiloteGlisse&) const = default;
};

// The MIME type of a pilot drag.
QString FormatPilotesGlisses();
QByteArray EncodePilotesGlisses(const std::vector<TPiloteGlisse>& pilotes);
// A line that is not two whole numbers is skipped.
std::vector<TPiloteGlisse> DecodePilotesGlisses(const QByteArray& donnees);

// A row of the series window dragged away: the category and series by their positions in the
// race, and the row. It travels beside the pilot it holds (FormatPilotesGlisses).
struct TLigneGlissee
{
    int categorie = -1;
    int serie = -1;
    int ligne = -1;
    bool operator==(const TLigneGlissee&) const = default;
};
QString FormatLigneSerie();
QByteArray EncodeLigneSerie(const TLigneGlissee& ligne);
// Nothing unless the data are three whole numbers.
std::optional<TLigneGlissee> DecodeLigneSerie(const QByteArray& donnees);

// A press followed by a move of more than 5 pixels across or down starts a drag.
bool GlisseCommence(int dx, int dy);
