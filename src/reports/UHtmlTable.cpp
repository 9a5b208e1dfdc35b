#include "reports/UHtmlTable.h"

#include "support/Ansi_.h"
#include "support/Str_.h"

#include <QDir>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

constexpr int DefaultHeadColour = 11513775;

// Times shown as "mm:ss:zzz" or "hh:mm:ss" get a point before their last part, as spreadsheets
// read them.
QString CsvTime(const QString& text)
{
    if (CountOf(text, u":"_s) != 2)
        return text;
    QString result = text;
    result[PosN(text, u":"_s, 2) - 1] = u'.';
    return result;
}

// A typed text a spreadsheet would run as a formula ("=HYPERLINK(...)", "@SUM(...)", "-2+3"):
// it starts with =, +, - or @ and is not a number, a time or a gap ("+2", "-00:01.250").
bool LuCommeFormule(const QString& cell)
{
    if (cell.isEmpty())
        return false;
    const QChar premier = cell.front();
    if (premier == u'=' || premier == u'@')
        return true;
    if (premier != u'+' && premier != u'-')
        return false;
    for (const QChar c : QStringView(cell).mid(1))
        if (!c.isDigit() && c != u':' && c != u'.' && c != u',' && c != u' ')
            return true;
    return false;
}

QString CsvCell(const QString& text)
{
    QString cell = CsvTime(text);
    // Shown as text: the quote before it is what spreadsheets take for "this is text".
    if (LuCommeFormule(cell))
        cell.prepend(u'\'');
    const bool needsQuotes =
        cell.contains(u';') || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r');
    if (!needsQuotes)
        return cell;
    QString quoted = cell;
    quoted.replace(u'"', u"\"\""_s);
    return u'"' + quoted + u'"';
}

} // namespace

QString HtmlText(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            escaped += u"&amp;"_s;
            break;
        case u'<':
            escaped += u"&lt;"_s;
            break;
        case u'>':
            escaped += u"&gt;"_s;
            break;
        case u'"':
            escaped += u"&quot;"_s;
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString HtmlColour(int colour)
{
    const int value = colour == NoColour ? DefaultHeadColour : colour;
    const int red = value & 0xFF;
    const int green = (value >> 8) & 0xFF;
    const int blue = (value >> 16) & 0xFF;
    return IntToHexPad(red, 2) + IntToHexPad(green, 2) + IntToHexPad(blue, 2);
}

void GridToHtml(const TGrid& grid, QStringList& lines, int headColour)
{
    int totalWidth = 0;
    for (int col = 0; col < grid.ColCount(); ++col)
        totalWidth += grid.ColWidth(col);
    const QString colourAttribute = u"bgcolor=\"#"_s + HtmlColour(headColour) + u'"';

    lines.append(u"<TABLE BGCOLOR=\"#FFFFFF\" BORDER=1 WIDTH=\"100%\" cellspacing=\"0\">"_s);
    for (int row = 0; row < grid.RowCount(); ++row) {
        lines.append(u"<TR>"_s);
        for (int col = 0; col < grid.ColCount(); ++col) {
            // A grid without widths shares the page evenly instead of dividing by zero.
            const int percent =
                totalWidth > 0 ? grid.ColWidth(col) * 100 / totalWidth : 100 / grid.ColCount();
            const QString& text = grid.Cell(col, row);
            QString content = TrimBlanks(text).isEmpty() ? u"&nbsp;"_s : HtmlText(text);
            if (grid.Roles(col, row).dropped)
                content = u"<S>"_s + content + u"</S>"_s;
            lines.append(u"  <TH "_s + (row == 0 || col == 0 ? colourAttribute : QString()) +
                         u" ALIGN=LEFT WIDTH=\""_s + QString::number(percent) +
                         u"%\"><font size=\"1\" face=\"Arial\">"_s + content + u"</font></TH>"_s);
        }
        lines.append(u"</TR>"_s);
    }
    lines.append(u"</TABLE>"_s);
}

void GridToCsv(const TGrid& grid, QStringList& lines)
{
    for (int row = 0; row < grid.RowCount(); ++row) {
        QString line;
        for (int col = 0; col < grid.ColCount(); ++col)
            line += CsvCell(grid.Cell(col, row)) + u';';
        lines.append(line);
    }
}

QString ExportFileName(const QString& name, TExportType type)
{
    const QString extension = type == TExportType::Html ? u".html"_s : u".csv"_s;
    const qsizetype lastSeparator = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= lastSeparator)
        return name + extension;
    return name.left(dot) + extension;
}

void SaveLines(const QStringList& lines, const QString& path)
{
    QSaveFile file(path);
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += ToAnsi(line) + "\r\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EExportError(
            u"Cannot write \"%1\": %2"_s.arg(QDir::toNativeSeparators(path), file.errorString())
                .toStdString());
}
