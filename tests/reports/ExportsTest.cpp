/*
 * Checks the lines that heat, series and page reports give as HTML, and several grids as CSV, by
 * comparing exact strings and the heading colours of their tables. Small one-column grids go into
 * a Lignes function, and the tests read the returned list by index. An export has fixed colours,
 * while a print is gray until PrintInColor is set in the global settings.
 */
#include "reports/UExports.h"

#include "fakes/TestGlobals.h"
#include "support/USettings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TGrid Grille(const QString& heading)
{
    // One column and two rows, the heading above a time. The Duration kind is what makes the CSV
    // test expect 00:00:24,512 instead of the text as typed.
    TGrid grille(1, 2);
    grille.SetCell(0, 0, heading);
    grille.SetCell(0, 1, u"00:24:512"_s);
    grille.EditRoles(0, 1).kind = TCellKind::Duration;
    return grille;
}

// The colour of the first heading cell of each table in the lines, in order.
QStringList CouleursDesTables(const QStringList& lignes)
{
    QStringList couleurs;
    // The first heading cell stands two lines below its <TABLE line, after <TR>, so the loop ends
    // while i + 2 is still a valid index.
    for (qsizetype i = 0; i + 2 < lignes.size(); ++i)
        if (lignes[i].startsWith(u"<TABLE"_s))
            couleurs.append(lignes[i + 2].mid(lignes[i + 2].indexOf(u'#') + 1, 6));
    return couleurs;
}

class Exports : public testing::Test
{
protected:
    // The heat test leaves PrintInColor set, so the globals are reset before each test.
    void SetUp() override { ResetGlobals(); }
};

TEST_F(Exports, HeatTextHasBothTablesWithTheirColours)
{
    const QStringList export_ = LignesManche(u"Mini-Z"_s, u"Qualif N°1"_s, u"Manche N°2"_s,
                                             Grille(u"N°"_s), Grille(u"Tour"_s), TSortie::Export);
    EXPECT_EQ(export_[0], u"<strong>Mini-Z</strong><br>"_s);
    EXPECT_EQ(export_[1], u"<strong>Qualif N°1 - Manche N°2</strong><br>"_s);
    EXPECT_EQ(export_[2].left(6), u"<TABLE"_s);
    EXPECT_EQ(export_[export_.indexOf(u"</TABLE>"_s) + 1], u"<br>"_s);
    EXPECT_EQ(CouleursDesTables(export_), (QStringList{u"6AA0CE"_s, u"6ACEA0"_s}));

    // A lambda, so that the same print can be made before and after the setting changes.
    const auto impression = [] {
        return LignesManche(u"Mini-Z"_s, u"Qualif N°1"_s, u"Manche N°2"_s, Grille(u"N°"_s),
                            Grille(u"Tour"_s), TSortie::Impression);
    };
    EXPECT_EQ(CouleursDesTables(impression()), (QStringList{u"AFAFAF"_s, u"AFAFAF"_s}));
    Settings().PrintInColor = true;
    EXPECT_EQ(impression(), export_);
}

TEST_F(Exports, SeriesPrintHasTheCategoryLineTheExportDoesNot)
{
    const QStringList impression =
        LignesSerie(u"Mini-Z & co"_s, u"Qualif N°1"_s, Grille(u"N°"_s), TSortie::Impression);
    EXPECT_EQ(impression[0], u"<strong>Mini-Z &amp; co</strong><br>"_s);
    EXPECT_EQ(impression[1], u"<strong>Qualif N°1</strong><br><br>"_s);
    EXPECT_EQ(CouleursDesTables(impression), QStringList{u"AFAFAF"_s});

    // Without the category line, the table already starts at index 1.
    const QStringList export_ =
        LignesSerie(u"Mini-Z & co"_s, u"Qualif N°1"_s, Grille(u"N°"_s), TSortie::Export);
    EXPECT_EQ(export_[0], u"<strong>Qualif N°1</strong><br>"_s);
    EXPECT_EQ(export_[1].left(6), u"<TABLE"_s);
    EXPECT_EQ(CouleursDesTables(export_), QStringList{u"6AA0CE"_s});
}

TEST_F(Exports, PageLinesAndCsvOfSeveralGrids)
{
    const QStringList page = LignesPage(u"Liste des pilotes"_s, u"<Fréquences>"_s, Grille(u"N°"_s),
                                        CouleurEntete(CouleurListePilotes, TSortie::Export));
    EXPECT_EQ(page[1], u"<strong>&lt;Fréquences&gt;</strong><br><br>"_s);
    EXPECT_EQ(CouleursDesTables(page), QStringList{u"FFF064"_s});

    const TGrid resultats = Grille(u"Temps"_s);
    const TGrid tours = Grille(u"Tour"_s);
    // The grids follow each other with no line between them.
    EXPECT_EQ(LignesCsv({&resultats, &tours}),
              (QStringList{u"Temps;"_s, u"00:00:24,512;"_s, u"Tour;"_s, u"00:00:24,512;"_s}));
}

} // namespace
