/*
 * Builds freedesktop entries and a MIME package as text and writes them into the user's folders,
 * or makes shell links on Windows. Two paths lead there: CreateProgramShortcuts is silent and
 * stops at an existing menu entry, while CreateMissingProgramShortcuts handles the menu and the
 * desktop separately and reports on each. Outside Windows both look up the folders, delegate to a
 * function that takes them as parameters, and start update-mime-database only after a new menu
 * entry. Files go through WriteWhole, so a failed write does not leave half an entry behind.
 */
#include "support/Shortcut_.h"

#include "support/Fichier_.h"
#include "support/UChemin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString ProgramName = u"Korv"_s;
const QString EntryFileName = u"Korv.desktop"_s;
// The entry an installed package puts in the system's applications folder.
const QString SystemEntryFileName = u"korv.desktop"_s;
const QString RaceMimeType = u"application/x-korv-race"_s;

// A line break in a path would end its line in the entry, and the rest would be read as another
// key. DesktopEntryText therefore refuses such paths instead of escaping them.
bool HasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

// A string value of a desktop entry: the backslash is its escape character.
QString EscapedString(const QString& text)
{
    QString result = text;
    result.replace(u'\\', u"\\\\"_s);
    return result;
}

// The program as the one quoted word of the Exec key: inside the quotes ", `, $ and \ take a
// backslash, % is doubled so that it is no field code, then the value is escaped as a string.
QString ExecValue(const QString& executable)
{
    // Two layers of escaping apply, in this order. A dollar sign first becomes \$ and ends up as
    // \\$ in the file; a single backslash ends up as four; "100%" becomes "100%%".
    QString quoted;
    for (const QChar c : executable) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return EscapedString(u'"' + quoted + u'"');
}

// QSaveFile writes to a temporary file, so an existing file at path stays intact until the new one
// is complete.
bool WriteWhole(const QString& path, const QString& text, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        // After cancelWriting(), commit() discards the temporary file and leaves the target alone.
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (!ValideSauvegarde(file))
        return false;
    // Set on the final path once the file is accepted. The result is not checked: the write counts
    // as done even if the permissions could not be changed.
    QFile::setPermissions(path, permissions);
    return true;
}

} // namespace

QString DesktopEntryText(const QString& executable, const QString& workingFolder)
{
    if (HasControlCharacter(executable) || HasControlCharacter(workingFolder))
        return {};
    // The field code %f stands outside the quoted program word, where it is replaced by the opened
    // file; a percent sign inside that word has been doubled.
    return u"[Desktop Entry]\n"
           u"Type=Application\n"
           u"Version=1.0\n"
           u"Name="_s +
           ProgramName + u"\nExec="_s + ExecValue(executable) + u" %f\nPath="_s +
           EscapedString(workingFolder) + u"\nTerminal=false\nMimeType="_s + RaceMimeType +
           u";\n"_s;
}

QString RaceMimePackageText()
{
    // The type name comes from the same constant as the MimeType key of the entry. The two must
    // agree, or the files would not be linked to the program.
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           u"<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           u"  <mime-type type=\""_s +
           RaceMimeType +
           u"\">\n"
           u"    <comment>Korv race</comment>\n"
           u"    <glob pattern=\"*.run\"/>\n"
           u"  </mime-type>\n"
           u"</mime-info>\n"_s;
}

bool CreateShortcuts(const QString& applicationsFolder, const QString& desktopFolder,
                     const QString& executable, const QString& workingFolder)
{
    const QString menuFolder = Join(applicationsFolder, ProgramName);
    const QString menuEntry = Join(menuFolder, EntryFileName);
    // An existing menu entry ends the call before anything is written, so a missing desktop entry
    // is not made either.
    if (QFileInfo::exists(menuEntry) || !QDir().mkpath(menuFolder))
        return false;
    const QString text = DesktopEntryText(executable, workingFolder);
    if (text.isEmpty())
        return false;
    const auto readable =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    // The menu entry alone decides the result; failures with the MIME package or the desktop entry
    // below are ignored.
    if (!WriteWhole(menuEntry, text, readable))
        return false;
    // The race files' type, so that a file manager opens them with Korv.
    const QString packages = Join(QFileInfo(applicationsFolder).path(), u"mime/packages"_s);
    // For "share/applications" the package goes to "share/mime/packages". The applications folder
    // must come without a final slash, otherwise QFileInfo::path() returns the folder itself and
    // not its parent.
    if (QDir().mkpath(packages))
        WriteWhole(Join(packages, u"korv.xml"_s), RaceMimePackageText(), readable);
    // Desktops start only the entries that are marked executable.
    if (QFileInfo(desktopFolder).isDir())
        WriteWhole(Join(desktopFolder, EntryFileName), text,
                   readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    return true;
}

bool SystemMenuEntryIn(const QStringList& applicationsFolders)
{
    // An empty list gives false. A folder of that name does not count as an entry.
    return std::any_of(applicationsFolders.begin(), applicationsFolders.end(),
                       [](const QString& folder) {
                           return QFileInfo(Join(folder, SystemEntryFileName)).isFile();
                       });
}

TRaccourcisCrees CreateMissingShortcuts(const QString& applicationsFolder,
                                        const QString& desktopFolder, const QString& executable,
                                        const QString& workingFolder)
{
    // Both results start as Echec and change only when an entry is found or written, so every
    // failing branch needs no code of its own.
    TRaccourcisCrees resultat;
    const QString text = DesktopEntryText(executable, workingFolder);
    const auto readable =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const QString menuFolder = Join(applicationsFolder, ProgramName);
    const QString menuEntry = Join(menuFolder, EntryFileName);
    // Checked before the text, so an existing entry is reported as Present even when the paths
    // cannot be put into an entry.
    if (QFileInfo::exists(menuEntry)) {
        resultat.Menu = TRaccourci::Present;
    } else if (!text.isEmpty() && QDir().mkpath(menuFolder) &&
               WriteWhole(menuEntry, text, readable)) {
        // Set before the package is tried: a failure there leaves the result at Cree.
        resultat.Menu = TRaccourci::Cree;
        const QString packages = Join(QFileInfo(applicationsFolder).path(), u"mime/packages"_s);
        if (QDir().mkpath(packages))
            WriteWhole(Join(packages, u"korv.xml"_s), RaceMimePackageText(), readable);
    }
    const QString desktopEntry = Join(desktopFolder, EntryFileName);
    // Runs whatever happened to the menu entry. The desktop folder itself is not created; if it is
    // missing the result stays Echec.
    if (QFileInfo::exists(desktopEntry))
        resultat.Bureau = TRaccourci::Present;
    else if (!text.isEmpty() && QFileInfo(desktopFolder).isDir() &&
             WriteWhole(desktopEntry, text,
                        readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther))
        resultat.Bureau = TRaccourci::Cree;
    return resultat;
}

#ifdef Q_OS_WIN
// On Windows the installer makes the Start-menu entry and the desktop shortcut, and associates
// the race files: a first start has nothing to add.
void CreateProgramShortcuts() {}

// An explicit request makes each missing one again, as a shell link ("Korv.lnk", which
// QFile::link makes on Windows) starting the program in its folder.
TRaccourcisCrees CreateMissingProgramShortcuts()
{
    const QString link = ProgramName + u".lnk"_s;
    // Catches the exception for each shortcut, so a folder that cannot be found for one does not
    // prevent the other.
    const auto make = [&link](TDossierSpecial dossier) {
        try {
            const QString path = Join(DossierSpecial(dossier), link);
            if (QFileInfo::exists(path))
                return TRaccourci::Present;
            return QFile::link(QCoreApplication::applicationFilePath(), path) ? TRaccourci::Cree
                                                                              : TRaccourci::Echec;
        } catch (const EDossierSpecial&) {
            return TRaccourci::Echec;
        }
    };
    // The order must follow the fields of TRaccourcisCrees: Menu, then Bureau.
    return {make(TDossierSpecial::Programmes), make(TDossierSpecial::Bureau)};
}
#else
void CreateProgramShortcuts()
{
    QStringList systemFolders =
        QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    // standardLocations() also lists the user's own folder. Without it, only entries from the
    // system's folders count.
    systemFolders.removeAll(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
    if (SystemMenuEntryIn(systemFolders))
        return;
    try {
        const QString applications = DossierSpecial(TDossierSpecial::Programmes);
        // The tool gets the "mime" folder beside the applications folder, the parent of
        // "packages". It runs detached, and a failure to start it is ignored.
        if (CreateShortcuts(applications, DossierSpecial(TDossierSpecial::Bureau),
                            QCoreApplication::applicationFilePath(), Chemin().DossierProgramme()))
            QProcess::startDetached(u"update-mime-database"_s,
                                    {Join(QFileInfo(applications).path(), u"mime"_s)});
    } catch (const EDossierSpecial&) {
        // No such folder for this user: no shortcut, as for any other failure.
    }
}

TRaccourcisCrees CreateMissingProgramShortcuts()
{
    try {
        const QString applications = DossierSpecial(TDossierSpecial::Programmes);
        const TRaccourcisCrees resultat = CreateMissingShortcuts(
            applications, DossierSpecial(TDossierSpecial::Bureau),
            QCoreApplication::applicationFilePath(), Chemin().DossierProgramme());
        if (resultat.Menu == TRaccourci::Cree)
            QProcess::startDetached(u"update-mime-database"_s,
                                    {Join(QFileInfo(applications).path(), u"mime"_s)});
        return resultat;
    } catch (const EDossierSpecial&) {
        // Both fields keep their default Echec: if either folder lookup throws, neither shortcut
        // is attempted.
        return {};
    }
}
#endif
