#include "reports/FSortie.h"

#include "reports/FPrintHtml.h"

#include <QFileDialog>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString FiltreHtml = u"Html (*.html)"_s;
const QString FiltreCsv = u"Excel (*.csv)"_s;

TExportType TypeDuFiltre(const QString& filtre)
{
    return filtre == FiltreCsv ? TExportType::Csv : TExportType::Html;
}

} // namespace

std::optional<TChoixExport>
TQtSortieTables::ChoisitExport(QWidget* parent, const QString& nomPropose, const QString& dossier)
{
    // Qt's own dialog: the native ones can hang without a desktop portal.
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({FiltreHtml, FiltreCsv});
    if (!dossier.isEmpty())
        dialog.setDirectory(dossier);
    dialog.selectFile(nomPropose);
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filtre) {
            const QString tape = dialog.selectedFiles().value(0);
            if (tape.isEmpty())
                return;
            dialog.selectFile(QFileInfo(ExportFileName(tape, TypeDuFiltre(filtre))).fileName());
        });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const TExportType type = TypeDuFiltre(dialog.selectedNameFilter());
    return TChoixExport{ExportFileName(dialog.selectedFiles().first(), type), type};
}

void TQtSortieTables::Imprime(QWidget* parent, const QStringList& lignes)
{
    PrintHtml(lignes, parent);
}
