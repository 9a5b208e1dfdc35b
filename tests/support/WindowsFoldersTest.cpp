// The folders of a Korv installed on Windows: the shipped files beside korv.exe, the user's files
// in %APPDATA%\Korv and the log in %LOCALAPPDATA%\Korv.
#include "support/UChemin.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The real folders of this user for a program called Korv; nothing is written there.
TBasesDossiers BasesOfKorv(const QString& programme)
{
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(u"Korv"_s);
    QStandardPaths::setTestModeEnabled(false);
    TBasesDossiers bases = BasesDuSysteme(programme);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(name);
    return bases;
}

QString FromEnvironment(const char* variable)
{
    return QDir::fromNativeSeparators(qEnvironmentVariable(variable));
}

TEST(WindowsFolders, UsersFilesGoToAppDataTheLogToLocalAppDataShippedFilesStayBesideTheProgram)
{
    const QString programme = u"C:\\Users\\Zoé\\AppData\\Local\\Programs\\Korv"_s;
    const TBasesDossiers bases = BasesOfKorv(programme);
    ASSERT_TRUE(bases.Windows);
    ASSERT_FALSE(FromEnvironment("APPDATA").isEmpty());
    EXPECT_EQ(QDir::cleanPath(bases.DonneesUtilisateur),
              QDir::cleanPath(FromEnvironment("APPDATA") + u"/Korv"_s));
    EXPECT_EQ(QDir::cleanPath(bases.EtatUtilisateur),
              QDir::cleanPath(FromEnvironment("LOCALAPPDATA") + u"/Korv"_s));

    const TDossiers dossiers = DossiersPour(bases);
    EXPECT_EQ(dossiers.Programme, u"C:/Users/Zoé/AppData/Local/Programs/Korv/"_s);
    EXPECT_EQ(dossiers.Fournis, dossiers.Programme)
        << "no share/korv on Windows, even before the language folder is there";
    EXPECT_TRUE(dossiers.Donnees.endsWith(u"/Korv/"_s)) << dossiers.Donnees.toStdString();
    EXPECT_EQ(Join(dossiers.Fournis, u"Language\\english.txt"_s),
              u"C:/Users/Zoé/AppData/Local/Programs/Korv/Language/english.txt"_s);
}

} // namespace
