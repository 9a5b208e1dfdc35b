/*
 * Checks the first start beside an older copy: the user's own files are copied from the program
 * folder to the data folder, while shipped files stay behind. The fixture builds both locations
 * under one temporary root, and the tests call the copy directly, often twice, because a mark file
 * decides whether it runs again. The last test covers the preparation of the user folders and the
 * report made when one cannot be created.
 */
#include "windows/UDossiersUtilisateur.h"

#include "fakes/FakeNotifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Creates the parent folders first, so tests can name nested paths that do not exist yet.
void Ecrit(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray Contenu(const QString& path)
{
    QFile file(path);
    // The marker tells a missing file from an empty one in the comparisons.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
}

// An older copy run from its folder, which kept the user's files beside the shipped ones.
class AncienneInstallationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(racine.isValid());
        // The trailing slash is needed because Ancien() and Nouveau() simply append the name to
        // the folder.
        dossiers.Programme = racine.filePath(u"old"_s) + u'/';
        dossiers.Fournis = dossiers.Programme;
        dossiers.Donnees = racine.filePath(u"home/share/Korv"_s) + u'/';
        dossiers.Etat = racine.filePath(u"home/state/Korv"_s) + u'/';
        for (const auto& [nom, octets] : anciens)
            Ecrit(Ancien(nom), octets);
    }
    QString Ancien(const QString& nom) const { return dossiers.Programme + nom; }
    QString Nouveau(const QString& nom) const { return dossiers.Donnees + nom; }

    QTemporaryDir racine;
    TDossiers dossiers;
    // Mixes files to copy with files to leave. Photo 10001 has a line but no picture, which must
    // not count as a failed copy.
    const std::vector<std::pair<QString, QByteArray>> anciens = {
        {u"bank-pilotes.dat"_s, "bank"},
        {u"List_Frequences.txt"_s, "27.195\r\n"},
        {u"events/2026/soiree.run"_s, "race"}, // a case-blind system's name
        {u"tracks/salle.trk"_s, "track"},
        {u"kesto/liste.txt"_s, "1;Usine;;;\r\n"},
        {u"kesto/001.jpg"_s, "factory"},
        {u"kesto/listeperso.txt"_s, "10000;Perso;;;\r\n10001;Sans image;;;\r\n"},
        {u"kesto/10000.jpg"_s, "personal"},
        {u"language/english.txt"_s, "1;x\r\n"},
        {u"korv.txt"_s, "an older log"},
    };
};

TEST_F(AncienneInstallationTest, UserFilesAreCopiedOnceNeverMovedNorOverwriting)
{
    Ecrit(Nouveau(u"List_Frequences.txt"_s), "edited here");

    QStringList copies = CopieAncienneInstallation(dossiers);
    // Sorted because the order of copying is not part of what is tested; capitals sort before
    // small letters, so Events comes first.
    copies.sort();
    // List_Frequences.txt is not among them since the data folder already had one. The old events
    // folder arrives under the name Events.
    EXPECT_EQ(copies,
              (QStringList{u"Events/2026/soiree.run"_s, u"bank-pilotes.dat"_s, u"kesto/10000.jpg"_s,
                           u"kesto/listeperso.txt"_s, u"tracks/salle.trk"_s}));
    EXPECT_EQ(Contenu(Nouveau(u"bank-pilotes.dat"_s)), "bank");
    EXPECT_EQ(Contenu(Nouveau(u"Events/2026/soiree.run"_s)), "race");
    EXPECT_EQ(Contenu(Nouveau(u"kesto/10000.jpg"_s)), "personal");
    EXPECT_EQ(Contenu(Nouveau(u"List_Frequences.txt"_s)), "edited here") << "never overwritten";
    for (const QString& shipped :
         {u"kesto/001.jpg"_s, u"kesto/liste.txt"_s, u"language"_s, u"korv.txt"_s})
        EXPECT_FALSE(QFileInfo::exists(Nouveau(shipped))) << shipped.toStdString();
    for (const auto& [nom, octets] : anciens)
        EXPECT_EQ(Contenu(Ancien(nom)), octets) << "never moved: " << nom.toStdString();
    // The first line of the mark is the folder the files came from.
    EXPECT_TRUE(Contenu(MarqueAncienneInstallation(dossiers))
                    .startsWith(dossiers.Programme.toUtf8() + '\n'));

    // Once: a file the user removed since does not come back.
    ASSERT_TRUE(QFile::remove(Nouveau(u"bank-pilotes.dat"_s)));
    EXPECT_EQ(CopieAncienneInstallation(dossiers), QStringList());
    EXPECT_FALSE(QFileInfo::exists(Nouveau(u"bank-pilotes.dat"_s)));
}

TEST_F(AncienneInstallationTest, AFailedCopyLeavesNoMarkAndTheNextStartCopiesTheRest)
{
    // A plain file named tracks keeps the folder of that name from being created, so that one copy
    // fails while the others go on.
    Ecrit(Nouveau(u"tracks"_s), "a file where the folder goes");

    const QStringList copies = CopieAncienneInstallation(dossiers);
    EXPECT_TRUE(copies.contains(u"bank-pilotes.dat"_s));
    EXPECT_FALSE(copies.contains(u"tracks/salle.trk"_s));
    EXPECT_FALSE(QFileInfo::exists(MarqueAncienneInstallation(dossiers)));

    ASSERT_TRUE(QFile::remove(Nouveau(u"tracks"_s)));
    // The files copied the first time are already in place and are skipped, so the second run
    // returns just the track and can then leave its mark.
    EXPECT_EQ(CopieAncienneInstallation(dossiers), QStringList{u"tracks/salle.trk"_s});
    EXPECT_TRUE(QFileInfo::exists(MarqueAncienneInstallation(dossiers)));
}

TEST_F(AncienneInstallationTest, AProgramKeepingItsDataInItsOwnFolderCopiesNothing)
{
    // Source and destination are now the same folder, so there is nothing to copy and no mark to
    // leave.
    dossiers.Donnees = dossiers.Programme;
    EXPECT_EQ(CopieAncienneInstallation(dossiers), QStringList());
    EXPECT_FALSE(QFileInfo::exists(MarqueAncienneInstallation(dossiers)));
}

// Said once at start, with the path, rather than at every save that would fail.
TEST_F(AncienneInstallationTest, AFolderThatCannotBeWrittenIsReportedWithItsPath)
{
    // No folder can be created below a plain file, whatever the user's permissions.
    Ecrit(racine.filePath(u"blocked"_s), "a file, not a folder");
    dossiers.Etat = racine.filePath(u"blocked/state/Korv"_s) + u'/';
    TFakeNotifier notifier;
    PrepareDossiersUtilisateur(dossiers, notifier);
    ASSERT_EQ(notifier.Affiches().size(), 1u) << notifier.Textes().join(u'\n').toStdString();
    EXPECT_EQ(notifier.Affiches()[0].genre, TFakeNotifier::TAffiche::Genre::Erreur);
    EXPECT_TRUE(notifier.Affiches()[0].texte.contains(dossiers.Etat))
        << notifier.Affiches()[0].texte.toStdString();
    // The data folder is not listed, and its subfolders are created below despite the failure.
    EXPECT_EQ(DossiersNonEcrits(dossiers), QStringList{dossiers.Etat});
    EXPECT_TRUE(QFileInfo(Nouveau(u"Events"_s)).isDir());
    EXPECT_TRUE(QFileInfo(Nouveau(u"tracks"_s)).isDir());
}

} // namespace
