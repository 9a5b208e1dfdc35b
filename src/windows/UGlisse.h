#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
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
