/*
 * PrintHtml lets the user settle the printer in a dialog, then PrintHtmlTo lays the joined lines
 * out as one rich text document and prints it.
 */
#include "reports/FPrintHtml.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

using namespace Qt::StringLiterals;

void PrintHtmlTo(QPrinter& printer, const QStringList& lines)
{
    QTextDocument document;
    document.setHtml(lines.join(u'\n'));
    // The printer's page range (from the dialog) limits what is printed.
    document.print(&printer);
}

void PrintHtml(const QStringList& lines, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    // Without this option the dialog offers no page range.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintHtmlTo(printer, lines);
}
