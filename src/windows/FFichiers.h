#pragma once

#include <QString>

#include <functional>

class QAction;
class QDate;
class QMenu;
class QWidget;
class TDocument;
class TNotifier;
class TRegKey;

// The two file dialogs of the race, behind one seam so that tests can answer them. An empty
// answer means the dialog was cancelled. Each starts in dossier; the save dialog proposes nom.
class TFileDialogs
{
public:
    virtual ~TFileDialogs() = default;
    virtual QString Ouvrir(QWidget* parent, const QString& dossier) = 0;
    virtual QString Enregistrer(QWidget* parent, const QString& dossier, const QString& nom) = 0;
};

// The real dialogs: "*.run" files, described in the language in force; a name typed without
// an extension gets ".run".
class TQtFileDialogs : public TFileDialogs
{
public:
    QString Ouvrir(QWidget* parent, const QString& dossier) override;
    QString Enregistrer(QWidget* parent, const QString& dossier, const QString& nom) override;
};

// The filter of the race files' dialogs: "Fichiers Korv (*.run)" in the language in force.
QString FiltreCourses();
// The name Save as proposes: the race file's own, else "Course" and the day's date.
QString NomPropose(const QString& fichierCourse, const QDate& jour);
// A name the user may give a race file: not empty, without the wildcards * and ?.
bool NomDeCourseValide(const QString& path);
// The path as the recent files keep it: absolute, its links and "." / ".." resolved when it
// exists.
QString CheminCanonique(const QString& path);

// The file commands of the main window: new race, open, save, save as, the recent files of the
// "Fichier" menu and the save question asked before the race is replaced or the program closed.
class TFileCommands
{
public:
    TFileCommands(TDocument& document, TNotifier& notifier, TFileDialogs& dialogs, TRegKey& reg,
                  QMenu& menuFichier, QWidget& fenetre);

    // Run before the save question: what a docked window holds unstored becomes part of the race.
    std::function<void()> AvantQuestion;

    void NouvelleCourse();
    // The open dialog; a file that does not exist only moves the dialogs' folder.
    void Charger();
    // Save, or save as when the race has no file yet; false when nothing was written.
    bool Sauver();
    bool SauverSous();
    // Asks to save, then reads the race from path and names it in the window's caption.
    void Ouvrir(QString path);
    // A recent file, or the file named at start: a file that is gone is said so, unless a save
    // cut short left a copy of it to offer (OuvrirCopie).
    void OuvrirFichier(QString path);
    // Asks to save, then opens a new copy of the demonstration race, written in the user's
    // "Events" folder. False when it was not opened.
    bool OuvrirDemo();
    // The race file at path is missing: offers the newest copy a save cut short left of it (its
    // ".bak" or ".run.tmp") that loads. False when there is none.
    bool OuvrirCopie(const QString& path);
    // True when the pending command may go on: nothing to save, saved, or "No".
    bool AskSaveChanges();
    // The race has unsaved changes and the program must end without asking: they are written
    // to the race's recovery copy (CopieSecours), never over its file. Empty when nothing was
    // written, or the copy.
    QString SauveCopieSecours();
    // "course.run" -> "course.recovered.run"; an untitled race's in the user's data folder.
    static QString CopieSecours(const QString& nomFichier);
    void ConstruitFichiersRecents();
    // The entries of the recent files in the menu.
    QList<QAction*> FichiersRecents() const;
    void EnregistreFichiersRecents();
    // Where the dialogs start: the open race's folder, else the folder last chosen (at first
    // the user's "Events" folder).
    QString Dossier() const;

private:
    // Reads the race from path, once the save question is answered.
    bool Lit(const QString& path);
    // The race's recovery copy, newer than its file, is offered in its place: true when it was
    // opened (under the race's name, modified, so that saving writes the file).
    bool OffreCopieSecours(const QString& path);
    void AjouteFichierRecent(const QString& path);
    // The recent file is gone: offers to take it off the list.
    void ProposeRetrait(const QString& path);

    TDocument& document_;
    TNotifier& notifier_;
    TFileDialogs& dialogs_;
    TRegKey& reg_;
    QMenu& menuFichier_;
    QWidget& fenetre_;
    QString dossier_;
};
