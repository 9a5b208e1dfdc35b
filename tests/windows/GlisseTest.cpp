/*
 * Checks that dragged pilots survive encoding and decoding, negative and largest int values
 * included, and that bad lines are dropped one by one.
 */
#include "windows/UGlisse.h"

#include <gtest/gtest.h>

TEST(PilotesGlisses, EncodedPilotsComeBackAndDamagedLinesAreSkipped)
{
    const std::vector<TPiloteGlisse> pilotes = {{0, 12}, {3, -1}, {1, 2147483647}};
    EXPECT_EQ(DecodePilotesGlisses(EncodePilotesGlisses(pilotes)), pilotes);
    EXPECT_TRUE(DecodePilotesGlisses({}).empty());
    const std::vector<TPiloteGlisse> gardes = {{2, 5}};
    // Dropped in turn: a word, a lone number, three numbers, and a value too large for an int.
    EXPECT_EQ(DecodePilotesGlisses("x 1\n2 5\n1\n1 2 3\n 4 99999999999\n"), gardes);
}
