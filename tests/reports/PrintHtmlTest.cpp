/*
 * Prints a table of 200 rows to PDF files and counts their pages, to check that PrintHtmlTo prints
 * the whole document or just the page range set on the printer.
 */
#include "reports/FPrintHtml.h"
#include "reports/UHtmlTable.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

int PdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 turns each byte into one character, so the binary file can be searched as text.
    const QString text = QString::fromLatin1(file.readAll());
    // The last class keeps out /Type /Pages, the node that groups the pages.
    return static_cast<int>(text.count(QRegularExpression(u"/Type\\s*/Page[^s]"_s)));
}

QStringList LongTable(int rows)
{
    TGrid grid(3, rows);
    for (int row = 0; row < rows; ++row) {
        grid.SetCell(0, row, QString::number(row));
        grid.SetCell(1, row, u"Pilote %1"_s.arg(row));
        grid.SetCell(2, row, u"00:24:512"_s);
    }
    QStringList lines{u"<strong>Catégorie</strong><br>"_s};
    GridToHtml(grid, lines, ColourValue(206, 106, 160));
    return lines;
}

TEST(PrintHtml, PrintsEveryPageOrTheChosenRange)
{
    QTemporaryDir folder;
    const QString all = folder.path() + u"/all.pdf"_s;
    const QString range = folder.path() + u"/range.pdf"_s;
    {
        // The block destroys the printer before the file is read.
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(all);
        PrintHtmlTo(printer, LongTable(200));
    }
    {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(range);
        // Page 2 alone, hence one page in the file.
        printer.setFromTo(2, 2);
        PrintHtmlTo(printer, LongTable(200));
    }
    EXPECT_GT(PdfPageCount(all), 2);
    EXPECT_EQ(PdfPageCount(range), 1);
}

} // namespace
