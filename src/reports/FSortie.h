#pragma once

#include "reports/UHtmlTable.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;
class TNotifier;

// The file an export goes to and the type chosen in the dialog; the file carries the extension
// of that type.
struct TChoixExport
{
    QString fichier;
    TExportType type = TExportType::Html;
};

// Where a table window sends its export and its print: the save dialog and the print dialog,
// behind one seam so that tests can answer them.
class TSortieTables
{
public:
    virtual ~TSortieTables() = default;
    // The export dialog, proposing the name (an ".html" name); nothing when it is cancelled.
    virtual std::optional<TChoixExport> ChoisitExport(QWidget* parent, const QString& nomPropose,
                                                      const QString& dossier) = 0;
    // The print dialog, then the chosen pages of the HTML text.
    virtual void Imprime(QWidget* parent, const QStringList& lignes) = 0;
};

// The real dialogs: "Html|*.html|Excel|*.csv", the proposed name following the chosen type.
class TQtSortieTables : public TSortieTables
{
public:
    std::optional<TChoixExport> ChoisitExport(QWidget* parent, const QString& nomPropose,
                                              const QString& dossier) override;
    void Imprime(QWidget* parent, const QStringList& lignes) override;
};

// A table window's export: the dialog proposes NOMPROPOSE in the race file's folder (when the race
// has a file), the lines are made for the chosen type and written; a failed write is shown.
void ExporteTable(TSortieTables& sortie, TNotifier& notifier, QWidget* parent,
                  const QString& nomPropose, const QString& fichierCourse,
                  const std::function<QStringList(TExportType)>& lignes);
