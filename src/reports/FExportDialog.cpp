/*
 * Runs Qt's save dialog, keeps the extension of the name in step with the selected filter, and
 * returns the chosen path with its type.
 */
#include "reports/FExportDialog.h"

#include <QFileDialog>
#include <QLineEdit>

using namespace Qt::StringLiterals;

QString TQtExportDialogs::Exporter(QWidget* parent, const QString& nom, TExportType& type)
{
    const QString html = u"Html (*.html)"_s;
    const QString excel = u"Excel (*.csv)"_s;
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({html, excel});
    dialog.setDefaultSuffix(u"html"_s);
    dialog.selectFile(nom);
    // Finding fileNameEdit relies on Qt's own widget dialog, hence DontUseNativeDialog above.
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog, [&dialog, excel](const QString& filtre) {
            const TExportType choisi = filtre == excel ? TExportType::Csv : TExportType::Html;
            dialog.setDefaultSuffix(choisi == TExportType::Csv ? u"csv"_s : u"html"_s);
            if (auto* nom = dialog.findChild<QLineEdit*>(u"fileNameEdit"_s))
                nom->setText(ExportFileName(nom->text(), choisi));
        });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The type is set on acceptance alone; a cancelled dialog leaves the caller's value as it was.
    type = dialog.selectedNameFilter() == excel ? TExportType::Csv : TExportType::Html;
    return dialog.selectedFiles().constFirst();
}
