#pragma once

#include <QStringList>

class QPrinter;
class QWidget;

// Prints an HTML text made of table lines: the print dialog first, then the chosen pages (every
// page when no range was chosen). Cancelling the dialog prints nothing.
void PrintHtml(const QStringList& lines, QWidget* parent);
void PrintHtmlTo(QPrinter& printer, const QStringList& lines);
