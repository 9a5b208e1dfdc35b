/*
 * Carries a table from the window to a file or to the printer. ExporteTable asks a TSortieTables
 * for a file and a type, has the caller's function make the lines for that type, and saves them.
 * TQtSortieTables answers with Qt's dialogs and leaves printing to PrintHtml.
 */
#include "reports/FSortie.h"

#include "reports/FPrintHtml.h"
#include "support/Notifier_.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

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
    dialog.setDefaultSuffix(u"html"_s);
    if (!dossier.isEmpty())
        dialog.setDirectory(dossier);
    dialog.selectFile(nomPropose);
    // The name in the dialog takes the extension of the chosen type, so that the dialog's own
    // overwrite question is about the file really written.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filtre) {
                         const TExportType type = TypeDuFiltre(filtre);
                         dialog.setDefaultSuffix(type == TExportType::Csv ? u"csv"_s : u"html"_s);
                         // The edit is found by its object name in Qt's widget dialog; if it is
                         // not found, the name on screen stays as it is.
                         if (auto* nom = dialog.findChild<QLineEdit*>(u"fileNameEdit"_s))
                             nom->setText(ExportFileName(nom->text(), type));
                     });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const TExportType type = TypeDuFiltre(dialog.selectedNameFilter());
    // A name typed after the last change of filter has not been through the handler, so the path
    // takes its extension here.
    return TChoixExport{ExportFileName(dialog.selectedFiles().first(), type), type};
}

void TQtSortieTables::Imprime(QWidget* parent, const QStringList& lignes)
{
    PrintHtml(lignes, parent);
}

void ExporteTable(TSortieTables& sortie, TNotifier& notifier, QWidget* parent,
                  const QString& nomPropose, const QString& fichierCourse,
                  const std::function<QStringList(TExportType)>& lignes)
{
    // A race without a file gives an empty folder, and ChoisitExport then sets no directory.
    const QString dossier =
        fichierCourse.isEmpty() ? QString() : QFileInfo(fichierCourse).absolutePath();
    const auto choix = sortie.ChoisitExport(parent, nomPropose, dossier);
    if (!choix)
        return;
    try {
        // The lines are made after the choice, so a cancelled dialog costs no work; an
        // EExportError raised while making them is shown like a failed write.
        SaveLines(lignes(choix->type), choix->fichier);
    } catch (const EExportError& erreur) {
        notifier.Erreur(QString::fromUtf8(erreur.what()));
    }
}
