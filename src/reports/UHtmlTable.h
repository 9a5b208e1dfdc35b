#pragma once

#include "reports/UGrid.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

// A colour as the tables take it: red in the low byte, then green, then blue; -1 for none.
constexpr int NoColour = -1;
constexpr int ColourValue(int red, int green, int blue)
{
    return red | green << 8 | blue << 16;
}
// The text with &, <, > and " written as entities, so that it can never add mark-up.
QString HtmlText(const QString& text);
// The text as a table cell or heading holds it: escaped, and kept from being read as a formula
// ("=HYPERLINK(...)") by a spreadsheet that opens the page.
QString HtmlCellText(const QString& text);
// "RRGGBB" of a colour value; NoColour gives the gray AFAFAF.
QString HtmlColour(int colour);

// Appends the HTML table of the whole grid; heading cells (row 0 and column 0) are coloured.
// Every text is escaped, so a typed name can never add mark-up to a published page.
void GridToHtml(const TGrid& grid, QStringList& lines, int headColour);
// Appends one line per row, each cell followed by ";". Times are written as spreadsheets read
// them: "HH:mm:ss" for a total, "HH:mm:ss,zzz" for a lap or a standings time, laps behind as
// "+2 tours", with the decimal separator of the language in force; a typed text that a
// spreadsheet would run as a formula gets a "'" before it. A cell holding ";", a quote or a line
// break is quoted with its quotes doubled, so it stays one cell.
void GridToCsv(const TGrid& grid, QStringList& lines);
// The decimal separator of the language in force: "," in French and Spanish, "." in English.
QChar CsvDecimalSeparator();

enum class TExportType { Html, Csv };
// The proposed file name after the file type changed in an export dialog.
QString ExportFileName(const QString& name, TExportType type);

class EExportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
// Writes the lines in Windows-1252 with CR LF endings, replacing the file as a whole.
void SaveLines(const QStringList& lines, const QString& path);
