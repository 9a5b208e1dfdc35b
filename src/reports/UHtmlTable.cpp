#include "reports/UHtmlTable.h"

#include "support/Ansi_.h"
#include "support/Fichier_.h"
#include "support/Str_.h"
#include "support/ULang.h"

#include <QDir>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

constexpr int DefaultHeadColour = 11513775;

// "HH:mm:ss,zzz" of a duration shown "nn:ss:zzz" or "1h05:00:000": the form spreadsheets read
// as a time, the milliseconds after the decimal separator they expect. A text of another form is
// left as it is.
QString CsvDuration(const QString& text, QChar decimal)
{
    static const QRegularExpression duree(u"^(?:(\\d+)h)?(\\d{2}):(\\d{2}):(\\d{3})$"_s);
    const QRegularExpressionMatch parts = duree.match(text);
    if (!parts.hasMatch())
        return text;
    const QString heures = parts.captured(1).isEmpty() ? u"0"_s : parts.captured(1);
    return heures.rightJustified(2, u'0') + u':' + parts.captured(2) + u':' + parts.captured(3) +
           decimal + parts.captured(4);
}

// "+N" laps behind as words ("+1 tour", "+2 tours"), which no spreadsheet takes for a number.
QString CsvLapsBehind(const QString& text)
{
    bool nombre = false;
    const int tours = QStringView(text).mid(1).toInt(&nombre);
    if (!text.startsWith(u'+') || !nombre)
        return text;
    return tours == 1 ? Lang().Texte(4016, u"+%1 tour"_s).arg(tours)
                      : Lang().Texte(4017, u"+%1 tours"_s).arg(tours);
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

// The cell as a spreadsheet should read it: times and numbers as values, with the decimal
// separator of the language in force, every typed text as text.
QString CsvValue(const QString& text, TCellKind kind, QChar decimal)
{
    if (text.isEmpty())
        return text;
    switch (kind) {
    case TCellKind::Duration:
        return CsvDuration(text, decimal);
    case TCellKind::ClockTime:
        return text;
    case TCellKind::LapsBehind:
        return CsvLapsBehind(text);
    case TCellKind::Decimal: {
        QString nombre = text;
        nombre.replace(u'.', decimal).replace(u',', decimal);
        return nombre;
    }
    case TCellKind::Text:
        break;
    }
    // Shown as text: the quote before it is what spreadsheets take for "this is text".
    return LuCommeFormule(text) ? u'\'' + text : text;
}

QString CsvCell(const QString& text, TCellKind kind, QChar decimal)
{
    const QString cell = CsvValue(text, kind, decimal);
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

QString HtmlCellText(const QString& text)
{
    // An invisible zero-width space before it: a spreadsheet that opens the page reads text,
    // where an apostrophe would be shown by the spreadsheet and by the browser alike.
    return LuCommeFormule(text) ? u"&#8203;"_s + HtmlText(text) : HtmlText(text);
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
            QString content = TrimBlanks(text).isEmpty() ? u"&nbsp;"_s : HtmlCellText(text);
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

QChar CsvDecimalSeparator()
{
    const QString separateur = Lang().Texte(4018, u","_s);
    return separateur.size() == 1 ? separateur.front() : u',';
}

void GridToCsv(const TGrid& grid, QStringList& lines)
{
    const QChar decimal = CsvDecimalSeparator();
    for (int row = 0; row < grid.RowCount(); ++row) {
        QString line;
        for (int col = 0; col < grid.ColCount(); ++col)
            line += CsvCell(grid.Cell(col, row), grid.Roles(col, row).kind, decimal) + u';';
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
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += ToAnsi(line) + "\r\n";
    QString raison;
    if (!RemplaceFichier(path, bytes, &raison))
        throw EExportError(
            u"Cannot write \"%1\": %2"_s.arg(QDir::toNativeSeparators(path), raison).toStdString());
}
