/*
 * Checks how active cells are grouped into zones and how a zone's box in pixels is derived from
 * its cells. Cells that touch, corners included, belong together, directly or through a chain.
 * They are added first, then Build groups them, and Zones is read after that.
 */
#include "devices/UZone.h"

#include <gtest/gtest.h>

namespace {

TZones Grouped(std::initializer_list<TCellule> cellules)
{
    TZones zones;
    for (const TCellule& c : cellules)
        zones.Add(c);
    zones.Build();
    return zones;
}

TEST(WebcamZones, DiagonalChainIsOneZone)
{
    const TZones zones = Grouped({{3, 3}, {4, 4}, {5, 5}, {6, 4}});
    ASSERT_EQ(zones.Zones().size(), 1u);
    EXPECT_EQ(zones.Zones()[0].Cellules().size(), 4u);
}

TEST(WebcamZones, OneStillCellBetweenMakesTwoZones)
{
    EXPECT_EQ(Grouped({{3, 5}, {5, 5}}).Zones().size(), 2u);
    EXPECT_EQ(Grouped({{3, 5}, {3, 7}}).Zones().size(), 2u);
    EXPECT_EQ(Grouped({{3, 5}, {5, 7}}).Zones().size(), 2u);
}

TEST(WebcamZones, ZonesAreNumberedInTheOrderOfTheirFirstCell)
{
    // 5, 2 and 5, 5 share a column but lie three rows apart, so they stay two zones.
    const TZones zones = Grouped({{3, 5}, {5, 2}, {5, 5}});
    ASSERT_EQ(zones.Zones().size(), 3u);
    EXPECT_EQ(zones.Zones()[0].Cellules(), (std::vector<TCellule>{{3, 5}}));
    EXPECT_EQ(zones.Zones()[1].Cellules(), (std::vector<TCellule>{{5, 2}}));
    EXPECT_EQ(zones.Zones()[2].Cellules(), (std::vector<TCellule>{{5, 5}}));
}

TEST(WebcamZones, ChainReachingBackToAnEarlierColumnJoinsItsZone)
{
    // Two cells of one column joined only through a cell of the next column.
    const TZones zones = Grouped({{2, 2}, {2, 4}, {3, 3}});
    ASSERT_EQ(zones.Zones().size(), 1u);
    EXPECT_EQ(zones.Zones()[0].Cellules().size(), 3u);
}

TEST(WebcamZones, BoxTakesTheNeighboursWithinTheInnerCells)
{
    struct Case
    {
        std::vector<TCellule> cellules;
        QRect boite;
    };
    const Case cases[] = {
        {{{5, 5}}, QRect(64, 64, 48, 48)},
        {{{5, 5}, {6, 6}}, QRect(64, 64, 64, 64)},
        // Beside the outer ring: the box stops at the inner cells (columns 1..20, rows 1..16).
        {{{1, 1}}, QRect(16, 16, 32, 32)},
        {{{20, 16}}, QRect(304, 240, 32, 32)},
    };
    for (const Case& c : cases) {
        TUneZone zone;
        for (const TCellule& cellule : c.cellules)
            zone.Add(cellule);
        // 22 x 18 is the grid in cells. Cell 5, 5 grows to cells 4 to 6, so the box starts at 4 x
        // 16 = 64 and is 3 x 16 = 48 wide. Cell 20, 16 cannot take column 21 or row 17 and gets
        // two cells a side, 32.
        EXPECT_EQ(zone.Boite(22, 18), c.boite);
    }
}

} // namespace
