/*
 * Builds the program's folder paths and finds existing files whatever their letter case.
 * BasesDuSysteme asks the system for the base folders, DossiersPour turns them into one folder per
 * role, and TChemin holds the result. One TChemin serves the whole run: Chemin creates it on first
 * use from the executable's folder, unless SetDossierProgramme has installed another.
 * DossierSpecial is independent of that state and queries the system at each call.
 */
#include "support/UChemin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Qt's own separator on every system: Windows takes it too, and paths compare as Qt gives them.
const QChar Separator = u'/';

QString UniformSeparators(const QString& path)
{
    QString result = path;
    result.replace(u'\\', Separator);
    result.replace(u'/', Separator);
    return result;
}

bool IsSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// An empty dir comes out as "/", so a caller that must recognise a missing folder has to test for
// it before calling.
QString WithTrailingSeparator(const QString& dir)
{
    if (!dir.isEmpty() && IsSeparator(dir.back()))
        return UniformSeparators(dir);
    return UniformSeparators(dir) + Separator;
}

QString StandardFolder(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location);
}

} // namespace

QString Join(const QString& dir, const QString& name)
{
    // Without this case an empty dir would put a separator in front of name and turn a relative
    // path into an absolute one.
    if (dir.isEmpty())
        return UniformSeparators(name);
    // One separator at the joint is enough, from either side: "a/" with "b" and "a" with "/b" both
    // give "a/b". An empty name with "a" falls through and gives "a/".
    if (IsSeparator(dir.back()) || (!name.isEmpty() && IsSeparator(name.front())))
        return UniformSeparators(dir + name);
    return UniformSeparators(dir) + Separator + UniformSeparators(name);
}

QString FindPathIgnoringCase(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString native = UniformSeparators(path);
    if (QFileInfo::exists(native))
        return native;

    // Remembered here because the split drops empty parts, and with them the leading separator.
    const bool absolute = native.startsWith(Separator);
    const QStringList parts = native.split(Separator, Qt::SkipEmptyParts);
    QString resolved = absolute ? QString(Separator) : QString();
    for (const QString& part : parts) {
        // Here resolved is the part already found, ending with a separator, or empty at the start
        // of a relative path. An exact name wins at each level before the folder is listed: for
        // "/opt/Language/fr.txt" with "language" on disk, "/opt/" is kept and only the next part
        // is searched.
        const QString exact = resolved + part;
        if (QFileInfo::exists(exact)) {
            resolved = exact + Separator;
            continue;
        }
        // An empty prefix means the current folder.
        const QDir parent(resolved.isEmpty() ? u"."_s : resolved);
        const QStringList entries =
            parent.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        auto match = std::find_if(entries.begin(), entries.end(), [&](const QString& entry) {
            return entry.compare(part, Qt::CaseInsensitive) == 0;
        });
        // The first match at a level is final: when a later part is missing below it, the search
        // ends without trying another folder whose name differs only in case.
        if (match == entries.end())
            return {};
        resolved += *match + Separator;
    }
    // Each step leaves a separator at the end, which a file path must not keep.
    resolved.chop(1);
    return resolved;
}

QString DossierSpecial(TDossierSpecial kind)
{
    QString folder;
    QString failure;
    switch (kind) {
    case TDossierSpecial::Windows:
        folder = QDir::rootPath();
        break;
    case TDossierSpecial::Systeme:
        folder = u"/usr/bin"_s;
        break;
    case TDossierSpecial::Temporaire:
        folder = QDir::tempPath();
        break;
    case TDossierSpecial::Bureau:
        folder = StandardFolder(QStandardPaths::DesktopLocation);
        failure = u"Erreur à l'obtention du répertoire Desktop"_s;
        break;
    case TDossierSpecial::Programmes:
        folder = StandardFolder(QStandardPaths::ApplicationsLocation);
        failure = u"Erreur à l'obtention du répertoire programs"_s;
        break;
    case TDossierSpecial::MenuDemarrer:
        folder = StandardFolder(QStandardPaths::ApplicationsLocation);
        failure = u"Erreur à l'obtention du répertoire MenuDemarrer"_s;
        break;
    case TDossierSpecial::Demarrage:
        folder = StandardFolder(QStandardPaths::ConfigLocation);
        // Joining onto an empty folder would give the relative path "autostart" and hide the
        // failure from the test below.
        if (!folder.isEmpty())
            folder = Join(folder, u"autostart"_s);
        failure = u"Erreur à l'obtention du répertoire StartUp"_s;
        break;
    case TDossierSpecial::Documents:
        folder = StandardFolder(QStandardPaths::DocumentsLocation);
        failure = u"Erreur à l'obtention du répertoire MesDocuments"_s;
        break;
    }
    // Tested before the separator is added, since an empty folder would then become the root. A
    // kind that matches no case also arrives here empty and gets the general message.
    if (folder.isEmpty()) {
        if (failure.isEmpty())
            failure = u"Dossier spécial inconnu"_s;
        throw EDossierSpecial(failure.toStdString());
    }
    return WithTrailingSeparator(folder);
}

TDossiers DossiersPour(const TBasesDossiers& bases)
{
    TDossiers dossiers;
    dossiers.Programme = WithTrailingSeparator(bases.Programme);
    dossiers.Fournis = dossiers.Programme;
    // The language folder is the sign that the shipped files are beside the executable. When it is
    // absent, "/usr/bin/" leads to "/usr/share/korv/": cleanPath resolves the ".." in the text
    // alone, so the folder need not exist.
    if (!bases.Windows && FindPathIgnoringCase(Join(dossiers.Programme, u"language"_s)).isEmpty())
        dossiers.Fournis =
            WithTrailingSeparator(QDir::cleanPath(Join(dossiers.Programme, u"../share/korv"_s)));
    dossiers.Donnees = WithTrailingSeparator(bases.DonneesUtilisateur);
    dossiers.Etat = WithTrailingSeparator(bases.EtatUtilisateur);
    return dossiers;
}

#ifndef Q_OS_WIN
namespace {

// Qt 6.4 has no standard location for state: the XDG base directory rule, and a folder of the
// test mode when that is on, as for Qt's own locations.
QString EtatXdg()
{
    QString base;
    if (QStandardPaths::isTestModeEnabled())
        base = Join(QDir::homePath(), u".qttest/state"_s);
    else
        base = qEnvironmentVariable("XDG_STATE_HOME");
    // The XDG rule treats a relative path as invalid, so it is ignored like an unset variable. The
    // test folder is built on the home path and is normally kept.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = Join(QDir::homePath(), u".local/state"_s);
    return Join(base, QCoreApplication::applicationName());
}

} // namespace
#endif

TBasesDossiers BasesDuSysteme(const QString& dossierProgramme)
{
    TBasesDossiers bases;
#ifdef Q_OS_WIN
    bases.Windows = true;
    bases.EtatUtilisateur = StandardFolder(QStandardPaths::AppLocalDataLocation);
#else
    bases.EtatUtilisateur = EtatXdg();
#endif
    bases.Programme = dossierProgramme;
    // This location depends on the application's name, as EtatXdg does, so the name must be set
    // before the folders are first requested.
    bases.DonneesUtilisateur = StandardFolder(QStandardPaths::AppDataLocation);
    return bases;
}

TChemin::TChemin(const TDossiers& dossiers)
    : dossiers_(dossiers)
{
}

namespace {

std::unique_ptr<TChemin>& CheminCourant()
{
    // A local static is built on first use, so code that runs during start-up can call this
    // whatever the order in which the source files are initialised.
    static std::unique_ptr<TChemin> chemin;
    return chemin;
}

} // namespace

TChemin& Chemin()
{
    std::unique_ptr<TChemin>& chemin = CheminCourant();
    // The executable's folder is known only once a QCoreApplication exists, so the first call must
    // come after its creation, unless SetDossierProgramme was called before.
    if (!chemin)
        SetDossierProgramme(QCoreApplication::applicationDirPath());
    return *chemin;
}

void SetDossierProgramme(const QString& dossierProgramme)
{
    // Replaces and destroys the previous TChemin, so a reference obtained earlier from Chemin, or
    // from one of its folder accessors, is no longer valid.
    CheminCourant() = std::make_unique<TChemin>(DossiersPour(BasesDuSysteme(dossierProgramme)));
}
