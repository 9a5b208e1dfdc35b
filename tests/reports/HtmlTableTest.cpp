/*
 * Checks how a grid becomes HTML or CSV lines, how those lines are saved, and how the grid itself
 * keeps cells and roles. GridToHtml and GridToCsv append to the caller's list, so tests pick out
 * cells by line index or compare whole lists. Cells are addressed column first, then row. What a
 * CSV cell looks like depends on its kind and on the global language, which the language test
 * therefore clears when it ends.
 */
#include "reports/UHtmlTable.h"
#include "support/ULang.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The widths add up to 100, so the percentages expected in the HTML are the same numbers, 60 and
// 40.
TGrid TwoByTwo()
{
    TGrid grid(2, 2);
    grid.SetColWidth(0, 60);
    grid.SetColWidth(1, 40);
    grid.SetCell(0, 0, u"Pilote"_s);
    grid.SetCell(1, 0, u"Tours"_s);
    grid.SetCell(0, 1, u"Paul"_s);
    grid.SetCell(1, 1, u"12"_s);
    return grid;
}

TEST(HtmlTable, TwoByTwoGridGivesTheExactMarkUp)
{
    // The list already holds a title, which must stay in front: the table is appended to it.
    QStringList lines{u"<strong>Titre</strong><br>"_s};
    GridToHtml(TwoByTwo(), lines, ColourValue(106, 160, 206));
    // Row 0 and column 0 are headings and carry the colour. Only the cell at (1, 1) has none,
    // which leaves two blanks after its TH.
    const QStringList expected{
        u"<strong>Titre</strong><br>"_s,
        u"<TABLE BGCOLOR=\"#FFFFFF\" BORDER=1 WIDTH=\"100%\" cellspacing=\"0\">"_s,
        u"<TR>"_s,
        u"  <TH bgcolor=\"#6AA0CE\" ALIGN=LEFT WIDTH=\"60%\"><font size=\"1\" "
        u"face=\"Arial\">Pilote</font></TH>"_s,
        u"  <TH bgcolor=\"#6AA0CE\" ALIGN=LEFT WIDTH=\"40%\"><font size=\"1\" "
        u"face=\"Arial\">Tours</font></TH>"_s,
        u"</TR>"_s,
        u"<TR>"_s,
        u"  <TH bgcolor=\"#6AA0CE\" ALIGN=LEFT WIDTH=\"60%\"><font size=\"1\" "
        u"face=\"Arial\">Paul</font></TH>"_s,
        u"  <TH  ALIGN=LEFT WIDTH=\"40%\"><font size=\"1\" face=\"Arial\">12</font></TH>"_s,
        u"</TR>"_s,
        u"</TABLE>"_s,
    };
    EXPECT_EQ(lines, expected);
}

TEST(HtmlTable, CellsAreEscapedBlankCellsAreNbspAndNoColourIsGray)
{
    TGrid grid(2, 2);
    grid.SetCell(1, 1, u"   "_s);
    grid.SetCell(0, 1, u"<b>Tom & \"Jerry\"</b>"_s);
    // Blanks around a text are kept; only a cell with nothing but blanks becomes &nbsp;.
    grid.SetCell(1, 0, u" x "_s);
    QStringList lines;
    GridToHtml(grid, lines, NoColour);
    EXPECT_TRUE(lines[3].contains(u"bgcolor=\"#AFAFAF\""_s)) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].endsWith(u"> x </font></TH>"_s)) << lines[3].toStdString();
    EXPECT_TRUE(lines[6].contains(u">&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt;<"_s))
        << lines[6].toStdString();
    EXPECT_TRUE(lines[7].contains(u">&nbsp;<"_s)) << lines[7].toStdString();
}

TEST(HtmlTable, ZeroWidthsShareThePageEvenly)
{
    // Widths of 0 add up to no total to take shares of, so each column is expected to get 100 / 4
    // = 25%.
    TGrid grid(4, 1);
    for (int col = 0; col < 4; ++col)
        grid.SetColWidth(col, 0);
    QStringList lines;
    GridToHtml(grid, lines, NoColour);
    EXPECT_TRUE(lines[2].contains(u"WIDTH=\"25%\""_s)) << lines[2].toStdString();
}

TEST(HtmlTable, ColoursAreWrittenRedGreenBlue)
{
    // In hexadecimal 106 is 6A, 160 is A0 and 206 is CE. The second check moves the same numbers
    // round to catch swapped channels, and the third needs the leading zeros.
    EXPECT_EQ(HtmlColour(ColourValue(106, 160, 206)), u"6AA0CE"_s);
    EXPECT_EQ(HtmlColour(ColourValue(206, 106, 160)), u"CE6AA0"_s);
    EXPECT_EQ(HtmlColour(ColourValue(0, 0, 5)), u"000005"_s);
    EXPECT_EQ(HtmlColour(NoColour), u"AFAFAF"_s);
}

TEST(HtmlTable, CsvQuotesOnlyWhatWouldShiftColumns)
{
    // Quotes are expected around a text with a semicolon, a quote or a line break, and inner
    // quotes are doubled. Each cell ends with a semicolon, so the empty last cell shows as two in
    // a row.
    TGrid grid(5, 2);
    const QString row0[] = {u"1"_s, u"Paul"_s, u"00:05:01"_s, u"00:24:512"_s, u"12:30"_s};
    const QString row1[] = {u"2"_s, u"Dupont; Jean"_s, u"say \"hi\""_s, u"a\nb"_s, QString()};
    for (int col = 0; col < 5; ++col) {
        grid.SetCell(col, 0, row0[col]);
        grid.SetCell(col, 1, row1[col]);
    }
    QStringList lines;
    GridToCsv(grid, lines);
    ASSERT_EQ(lines.size(), 2);
    // Texts are written as typed, even when they look like times.
    EXPECT_EQ(lines[0], u"1;Paul;00:05:01;00:24:512;12:30;"_s);
    EXPECT_EQ(lines[1], u"2;\"Dupont; Jean\";\"say \"\"hi\"\"\";\"a\nb\";;"_s);
}

// Times in the form every spreadsheet reads as a time, with the decimal separator of the
// language in force; laps behind in words, so that no spreadsheet takes them for numbers.
TEST(HtmlTable, CsvWritesTimesGapsAndNumbersAsSpreadsheetsReadThem)
{
    // A duration is typed as minutes, seconds and thousandths, with hours before an h. So
    // 1h05:00:500 becomes 01:05:00,500, and 123 hours keep their three digits. A decimal may be
    // typed with a point or a comma; the language decides which one is written.
    const struct
    {
        TCellKind kind;
        QString cell, francais, english, espanol;
    } cases[] = {
        {TCellKind::ClockTime, u"00:00:34"_s, u"00:00:34"_s, u"00:00:34"_s, u"00:00:34"_s},
        {TCellKind::Duration, u"00:24:512"_s, u"00:00:24,512"_s, u"00:00:24.512"_s,
         u"00:00:24,512"_s},
        {TCellKind::Duration, u"1h05:00:500"_s, u"01:05:00,500"_s, u"01:05:00.500"_s,
         u"01:05:00,500"_s},
        {TCellKind::Duration, u"123h00:00:001"_s, u"123:00:00,001"_s, u"123:00:00.001"_s,
         u"123:00:00,001"_s},
        {TCellKind::LapsBehind, u"+1"_s, u"+1 tour"_s, u"+1 lap"_s, u"+1 vuelta"_s},
        {TCellKind::LapsBehind, u"+12"_s, u"+12 tours"_s, u"+12 laps"_s, u"+12 vueltas"_s},
        {TCellKind::Decimal, u"12.345"_s, u"12,345"_s, u"12.345"_s, u"12,345"_s},
        {TCellKind::Decimal, u"7,5"_s, u"7,5"_s, u"7.5"_s, u"7,5"_s},
        {TCellKind::Duration, QString(), QString(), QString(), QString()},
        // Anything not of its kind's form is left as it is.
        {TCellKind::Duration, u"??"_s, u"??"_s, u"??"_s, u"??"_s},
        {TCellKind::LapsBehind, u"+x"_s, u"+x"_s, u"+x"_s, u"+x"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.toStdString());
        TGrid grid(1, 1);
        grid.SetCell(0, 0, c.cell);
        grid.EditRoles(0, 0).kind = c.kind;
        for (const auto& [langue, attendu] :
             {std::pair{QString(), c.francais}, std::pair{u"english"_s, c.english},
              std::pair{u"espanol"_s, c.espanol}}) {
            // The language is global, so what the previous pass loaded is cleared first. With no
            // lines loaded the French forms are expected, which is why the empty name loads
            // nothing.
            Lang().SetLignes({});
            if (!langue.isEmpty()) {
                Lang().SetDossier(QString::fromUtf8(KORV_LANGUAGE_DIR));
                ASSERT_TRUE(Lang().Charge(langue));
            }
            QStringList lines;
            GridToCsv(grid, lines);
            EXPECT_EQ(lines, QStringList{attendu + u';'}) << langue.toStdString();
        }
    }
    // Leaves no Spanish texts behind for tests that expect the French ones.
    Lang().SetLignes({});
}

// A name typed as a formula is written so that spreadsheets show it as text; times, gaps and
// numbers with their sign stay as they are.
TEST(HtmlTable, FaultTypedFormulasAreWrittenAsText)
{
    // A leading = or @ gets an apostrophe. After a leading + or - it depends on the rest: +33 6 12
    // and -00:01:250 stay, -2+3 does not. When the cell is quoted as well, the apostrophe goes
    // inside the quotes.
    const struct
    {
        QString cell;
        QString csv;
    } cases[] = {
        {u"=HYPERLINK(\"http://x\";\"y\")"_s, u"\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\""_s},
        {u"@SUM(A1)"_s, u"'@SUM(A1)"_s},
        {u"+33 6 12"_s, u"+33 6 12"_s},
        {u"-2+3"_s, u"'-2+3"_s},
        {u"+cmd|' /C calc'!A0"_s, u"'+cmd|' /C calc'!A0"_s},
        {u"+2"_s, u"+2"_s},
        {u"-00:01:250"_s, u"-00:01:250"_s},
        {u"-"_s, u"-"_s},
        {u"Jean-Paul"_s, u"Jean-Paul"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.toStdString());
        TGrid grid(1, 1);
        grid.SetCell(0, 0, c.cell);
        QStringList lines;
        GridToCsv(grid, lines);
        EXPECT_EQ(lines, QStringList{c.csv + u';'});
        // The page guards the same cells, with a mark that neither a browser nor a
        // spreadsheet shows.
        const bool garde = c.csv.startsWith(u'\'') || c.csv.startsWith(u"\"'"_s);
        QStringList page;
        GridToHtml(grid, page, NoColour);
        EXPECT_TRUE(
            page[2].contains(u'>' + (garde ? u"&#8203;"_s : QString()) + HtmlText(c.cell) + u'<'))
            << page[2].toStdString();
    }
}

TEST(HtmlTable, ExportFileNameFollowsTheFileType)
{
    // Only a known ending after the last dot is replaced, so N°3.v2.html keeps its .v2. The dot in
    // the folder 2026.12 is no ending, and a name without one gets it added.
    const struct
    {
        QString name;
        TExportType type;
        QString expected;
    } cases[] = {
        {u"Finale A.html"_s, TExportType::Csv, u"Finale A.csv"_s},
        {u"Finale A.csv"_s, TExportType::Html, u"Finale A.html"_s},
        {u"Finale A"_s, TExportType::Html, u"Finale A.html"_s},
        {u"Finale A"_s, TExportType::Csv, u"Finale A.csv"_s},
        {u"/home/club/2026.12/Finale"_s, TExportType::Csv, u"/home/club/2026.12/Finale.csv"_s},
        {u"Manche N°3.v2.html"_s, TExportType::Csv, u"Manche N°3.v2.csv"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportFileName(c.name, c.type), c.expected) << c.name.toStdString();
}

TEST(HtmlTable, SaveLinesWritesWindowsTextAndReportsFailures)
{
    QTemporaryDir folder;
    const QString path = folder.path() + u"/export.csv"_s;
    // The bytes expected are Windows-1252, E9 for é and 80 for €, with a carriage return and line
    // feed after each line, the last one included.
    SaveLines({u"Série;"_s, u"€;"_s}, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("S\xE9rie;\r\n\x80;\r\n"));

    // The folder is missing, so the file cannot be opened, and the caller must get an exception.
    EXPECT_THROW(SaveLines({u"x"_s}, folder.path() + u"/missing/export.csv"_s), EExportError);
}

TEST(Grid, ResizeKeepsTheCellsInside)
{
    TGrid grid(3, 3);
    grid.SetCell(2, 2, u"corner"_s);
    grid.SetCell(1, 1, u"kept"_s);
    // From 3 by 3 to 2 columns and 4 rows: column 2 goes with its corner cell, and row 3 comes in
    // empty.
    grid.Resize(2, 4);
    EXPECT_EQ(grid.Cell(1, 1), u"kept"_s);
    EXPECT_EQ(grid.Cell(1, 3), QString());
    EXPECT_THROW(grid.Cell(2, 2), std::out_of_range);

    // Rows only: the rows kept stay, rows dropped come back empty.
    grid.SetCell(0, 3, u"last"_s);
    // Row 3 is dropped and then brought back, to show that its old text does not return with it.
    grid.Resize(2, 2);
    EXPECT_THROW(grid.Cell(0, 3), std::out_of_range);
    grid.Resize(2, 5);
    EXPECT_EQ(grid.Cell(1, 1), u"kept"_s);
    EXPECT_EQ(grid.Cell(0, 3), QString());
    EXPECT_EQ(grid.RowCount(), 5);
}

TEST(Grid, RolesFollowTheirCellThroughResizeAndRowsDroppedLoseThem)
{
    const TCellRoles corrected{.corrected = true, .carSlot = 2};
    TGrid grid(3, 3);
    grid.SetRoles(1, 1, corrected);
    grid.SetRoles(0, 2, {.finished = true});
    // Only the number of columns grows here. The roles must still be found at (1, 1), and the new
    // column 3 starts with default roles.
    grid.Resize(4, 3);
    EXPECT_EQ(grid.Roles(1, 1), corrected);
    EXPECT_EQ(grid.Roles(3, 1), TCellRoles());

    // Row 2 goes and comes back, so the finished mark at (0, 2) is lost while row 1 keeps its
    // roles.
    grid.Resize(4, 2);
    grid.Resize(4, 3);
    EXPECT_EQ(grid.Roles(0, 2), TCellRoles());
    EXPECT_EQ(grid.Roles(1, 1), corrected);

    // EditRoles changes the roles in place, so the marks set earlier stay beside the new one.
    grid.EditRoles(1, 1).highlighted = true;
    EXPECT_EQ(grid.Roles(1, 1), (TCellRoles{.corrected = true, .highlighted = true, .carSlot = 2}));
    EXPECT_THROW(grid.EditRoles(4, 1), std::out_of_range);
}

TEST(Grid, TheWindowsMarksDoNotChangeTheExports)
{
    TGrid marked = TwoByTwo();
    // Each cell gets four flags and a number, none of which may show in the lines.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            marked.SetRoles(col, row, {true, true, true, true, col});
    QStringList plainLines;
    QStringList markedLines;
    GridToHtml(TwoByTwo(), plainLines, NoColour);
    GridToHtml(marked, markedLines, NoColour);
    // The CSV lines are appended to the HTML lines, so one comparison covers both outputs.
    GridToCsv(TwoByTwo(), plainLines);
    GridToCsv(marked, markedLines);
    EXPECT_EQ(markedLines, plainLines);
}

} // namespace
