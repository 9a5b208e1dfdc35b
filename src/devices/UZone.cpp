/*
 * Groups the active cells of a frame into connected zones by flood fill, and computes a zone's
 * pixel box. Cells are collected with Add after Clear, then Build indexes them on a fixed grid and
 * grows one zone from each cell not yet placed. Boite works on a finished zone and takes the
 * grid's size from its caller.
 */
#include "devices/UZone.h"

#include <algorithm>
#include <array>

namespace {

constexpr int CellSize = 16;

} // namespace

QRect TUneZone::Boite(int colonnes, int lignes) const
{
    if (cellules_.empty())
        return {};
    // Starts inside out, so that the first cell sets all four sides.
    int left = colonnes;
    int right = -1;
    int top = lignes;
    int bottom = -1;
    for (const TCellule& c : cellules_) {
        left = std::min(left, c.Colonne - 1);
        right = std::max(right, c.Colonne + 1);
        top = std::min(top, c.Ligne - 1);
        bottom = std::max(bottom, c.Ligne + 1);
    }
    // The outer ring of cells never counts.
    left = std::max(left, 1);
    top = std::max(top, 1);
    right = std::min(right, colonnes - 2);
    bottom = std::min(bottom, lignes - 2);
    // The right and bottom cells are included: a lone cell at column 5, row 3 of a 20 x 15 grid
    // spans columns 4 to 6 and rows 2 to 4, giving x 64, y 32 and 48 x 48 pixels.
    return QRect(CellSize * left, CellSize * top, CellSize * (right + 1 - left),
                 CellSize * (bottom + 1 - top));
}

void TZones::Clear()
{
    cellules_.clear();
    zones_.clear();
}

void TZones::Add(TCellule cellule)
{
    cellules_.push_back(cellule);
}

void TZones::Build()
{
    zones_.clear();
    // Index of each collected cell on the grid, -1 where no cell is active.
    std::array<std::array<int, MaxLignes>, MaxColonnes> grille;
    for (auto& colonne : grille)
        colonne.fill(-1);
    for (std::size_t i = 0; i < cellules_.size(); ++i) {
        const TCellule& c = cellules_[i];
        // A cell outside the grid gets no index, so no neighbour finds it, but it still serves as
        // a seed below.
        if (c.Colonne >= 0 && c.Colonne < MaxColonnes && c.Ligne >= 0 && c.Ligne < MaxLignes)
            grille[c.Colonne][c.Ligne] = static_cast<int>(i);
    }
    std::vector<bool> placee(cellules_.size(), false);
    for (std::size_t graine = 0; graine < cellules_.size(); ++graine) {
        if (placee[graine])
            continue;
        TUneZone zone;
        placee[graine] = true;
        zone.Add(cellules_[graine]);
        // The zone's cell list doubles as the queue of cells whose neighbours are still to see.
        for (std::size_t suivante = 0; suivante < zone.Cellules().size(); ++suivante) {
            // A copy, because adding to the zone below can reallocate the list a reference would
            // point into.
            const TCellule c = zone.Cellules()[suivante];
            for (int dc = -1; dc <= 1; ++dc) {
                for (int dl = -1; dl <= 1; ++dl) {
                    const int col = c.Colonne + dc;
                    const int lig = c.Ligne + dl;
                    if (col < 0 || col >= MaxColonnes || lig < 0 || lig >= MaxLignes)
                        continue;
                    const int voisine = grille[col][lig];
                    if (voisine >= 0 && !placee[voisine]) {
                        // Marked when queued, not when visited, so a cell touching several others
                        // of the zone is queued once.
                        placee[voisine] = true;
                        zone.Add(cellules_[voisine]);
                    }
                }
            }
        }
        zones_.push_back(std::move(zone));
    }
}
