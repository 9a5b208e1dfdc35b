#pragma once

#include <QRect>

#include <vector>

// One 16 x 16 cell of the webcam picture, by column and row.
struct TCellule
{
    int Colonne = 0;
    int Ligne = 0;

    bool operator==(const TCellule&) const = default;
};

// One changed region: cells that touch, corners included.
class TUneZone
{
public:
    const std::vector<TCellule>& Cellules() const { return cellules_; }
    void Add(TCellule cellule) { cellules_.push_back(cellule); }

    // The zone's box in pixels: its cells and their eight neighbours, kept to the inner cells of
    // a grid of this many columns and rows.
    QRect Boite(int colonnes, int lignes) const;

private:
    std::vector<TCellule> cellules_;
};

// The active cells of one frame and the zones they form.
class TZones
{
public:
    static constexpr int MaxColonnes = 23;
    static constexpr int MaxLignes = 19;

    void Clear();
    // Active cells are added column by column from the left, each column from the top.
    void Add(TCellule cellule);
    // Groups the cells into zones, numbered in the order of their first cell.
    void Build();

    const std::vector<TCellule>& Cellules() const { return cellules_; }
    const std::vector<TUneZone>& Zones() const { return zones_; }

private:
    std::vector<TCellule> cellules_;
    std::vector<TUneZone> zones_;
};
