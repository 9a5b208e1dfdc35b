/*
 * Checks the text form in which dragged pilots and series rows travel, and the distance at which a
 * drag begins. Damaged input must be dropped, not half read.
 */
#include "document/UGlisse.h"

#include <gtest/gtest.h>

TEST(PilotesGlisses, EncodedPilotsComeBackAndDamagedLinesAreSkipped)
{
    // Includes a negative Id and the largest 32-bit value, the edges an Id can reach.
    const std::vector<TPiloteGlisse> pilotes = {{0, 12}, {3, -1}, {1, 2147483647}};
    EXPECT_EQ(DecodePilotesGlisses(EncodePilotesGlisses(pilotes)), pilotes);
    EXPECT_TRUE(DecodePilotesGlisses({}).empty());
    const std::vector<TPiloteGlisse> gardes = {{2, 5}};
    // Only "2 5" is a pair of numbers that fit: the others have a letter, one field, three fields
    // or a value beyond 32 bits.
    EXPECT_EQ(DecodePilotesGlisses("x 1\n2 5\n1\n1 2 3\n 4 99999999999\n"), gardes);
}

TEST(PilotesGlisses, SeriesRowComesBackAndDamagedDataGiveNothing)
{
    const TLigneGlissee ligne{2, 0, 7};
    EXPECT_EQ(DecodeLigneSerie(EncodeLigneSerie(ligne)), ligne);
    for (const char* abime : {"", "1 2", "1 2 3 4", "a 2 3", "1 2 99999999999"})
        EXPECT_FALSE(DecodeLigneSerie(abime).has_value()) << abime;
}

TEST(PilotesGlisses, DragStartsAfterMoreThanFivePixels)
{
    struct TCas
    {
        int dx, dy;
        bool commence;
    };
    // Exactly 5 on both axes is no drag yet; 6 on one axis, in either direction, is enough.
    const TCas cas[] = {{5, 5, false}, {-5, -5, false}, {6, 0, true}, {0, 6, true},
                        {-6, 0, true}, {0, -6, true},   {0, 0, false}};
    for (const TCas& c : cas)
        EXPECT_EQ(GlisseCommence(c.dx, c.dy), c.commence) << c.dx << ", " << c.dy;
}
