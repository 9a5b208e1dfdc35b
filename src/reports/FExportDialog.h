#pragma once

#include "reports/UHtmlTable.h"

#include <QString>

class QWidget;

// The export save dialog behind a seam a test can answer: it proposes a file name and returns the
// chosen file and type; an empty answer means the dialog was cancelled.
class TExportDialogs
{
public:
    virtual ~TExportDialogs() = default;
    virtual QString Exporter(QWidget* parent, const QString& nom, TExportType& type) = 0;
};

// Qt's own save dialog with the types "Html" and "Excel". Choosing a type changes the extension of
// the name in the dialog, so that its overwrite question is asked about the file really written.
class TQtExportDialogs : public TExportDialogs
{
public:
    QString Exporter(QWidget* parent, const QString& nom, TExportType& type) override;
};
