/*
 * Checks the frequency list from its text form to its file, then the helpers that use single
 * frequencies. Bytes are parsed and written by LitFrequences and EcritFrequences, while
 * TListeFrequences picks the file to load and keeps a backup when it saves. Temporary folders keep
 * the file tests apart from each other. The last tests cover the colour of a band and the rule
 * that a pilot's list falls back to the unknown frequency instead of becoming empty.
 */
#include "model/UFrequences.h"
#include "support/Ansi_.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The text returned for a file that cannot be opened lets a test tell a missing file from an empty
// one.
QByteArray Contenu(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// Returns void because ASSERT_TRUE needs it. A failed assertion leaves this helper, not the
// calling test. The file is closed when the function returns, so its content can be read right
// after.
void Ecrit(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Fails every write of a new file: a save that cannot write its content.
class TWriteFails : public TFileOps
{
public:
    // Only this operation is replaced; the others are inherited from TFileOps.
    void WriteNew(const QString& path, const QByteArray&) override
    {
        throw EFichier(path, u"disk full"_s);
    }
};

TEST(FrequencesTest, BuiltInListHoldsTheFiveBandsInOrderWithThreeDecimals)
{
    const QStringList liste = FrequencesIntegrees();
    ASSERT_EQ(liste.size(), 121);
    EXPECT_EQ(liste.first(), u"26.380"_s);
    // The checks sit on both sides of each band's edge. The bands hold 14, 32, 15, 30 and 30
    // entries, 121 in all, so a missing or extra entry shifts the later positions.
    EXPECT_EQ(liste.at(13), u"26.995"_s);
    EXPECT_EQ(liste.at(14), u"27.025"_s);
    EXPECT_EQ(liste.at(45), u"27.690"_s);
    EXPECT_EQ(liste.at(46), u"29.605"_s);
    EXPECT_EQ(liste.at(60), u"29.985"_s);
    EXPECT_EQ(liste.at(61), u"40.665"_s);
    EXPECT_EQ(liste.at(62), u"40.675"_s);
    EXPECT_EQ(liste.at(90), u"40.955"_s);
    EXPECT_EQ(liste.at(91), u"75.410"_s);
    EXPECT_EQ(liste.at(92), u"75.430"_s);
    EXPECT_EQ(liste.last(), u"75.990"_s);
    for (const QString& f : liste)
        EXPECT_EQ(f.size(), 6) << f.toStdString();
    // A set drops duplicates, so equal sizes prove that no frequency is listed twice.
    EXPECT_EQ(QSet<QString>(liste.begin(), liste.end()).size(), liste.size());
}

TEST(FrequencesTest, ReadingKeepsTheFirstWordOfEachLineThatIsNotBlank)
{
    struct Cas
    {
        QByteArray bytes;
        QStringList attendu;
    };
    // Nothing requires a word to be a number: "2.4GHz" and "été" are kept as they stand. The case
    // with an explicit length of 5 needs it because its last byte is zero, where a plain C string
    // would end.
    const Cas cas[] = {
        {"27.145\r\n26.995\r\n", {u"27.145"_s, u"26.995"_s}},
        {"27.145 radio de Paul\r\n\r\n   \r\n\t40.665\tvoiture rouge\n",
         {u"27.145"_s, u"40.665"_s}},
        {"2.4GHz\n2,4\xB0 r\xE9serv\xE9\n", {u"2.4GHz"_s, u"2,4\u00B0"_s}},
        {"\xE9t\xE9 commentaire", {u"\u00E9t\u00E9"_s}},
        {"", {}},
        {"\r\n \r\n", {}},
        // A non-breaking space ends the word as it is trimmed (found by the fuzzer).
        {QByteArray("\x94\xA0\t!\0", 5), {u"\u201D"_s}},
        {"40.665\xA0spare\r\n", {u"40.665"_s}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(LitFrequences(c.bytes), c.attendu) << c.bytes.toStdString();
}

TEST(FrequencesTest, WritingPutsOneFrequencyPerLineInWindows1252AndReadsBack)
{
    // The é must come out as the one byte E9, and the last line ends with CR LF like the others.
    // The unknown frequency is stored as ordinary text and reads back unchanged.
    const QStringList liste = {u"27.145"_s, u"2.4GHz"_s, u"\u00E9"_s, FrequenceInconnue()};
    const QByteArray bytes = EcritFrequences(liste);
    EXPECT_EQ(bytes, QByteArray("27.145\r\n2.4GHz\r\n\xE9\r\n??.???\r\n"));
    EXPECT_EQ(LitFrequences(bytes), liste);
}

TEST(FrequencesTest, LoadingPrefersTheUserListThenTheFactoryListThenTheBuiltInOne)
{
    QTemporaryDir dossier;
    TListeFrequences liste(dossier.path());
    // A value found in none of the sources, so that a load that does nothing would show. The
    // sources are then added from the lowest rank to the highest, each one overriding the one
    // before.
    liste.SetFrequences({u"x"_s});

    liste.Charge();
    EXPECT_EQ(liste.Frequences(), FrequencesIntegrees());

    Ecrit(liste.FichierUsine(), "72.010 usine\r\n");
    liste.Charge();
    EXPECT_EQ(liste.Frequences(), QStringList{u"72.010"_s});

    Ecrit(liste.Fichier(), "41.000\r\n27.145\r\n");
    liste.Charge();
    // The extra parentheses keep the preprocessor from splitting the macro arguments at the comma
    // inside the braces.
    EXPECT_EQ(liste.Frequences(), (QStringList{u"41.000"_s, u"27.145"_s}));
    EXPECT_EQ(liste.Fichier(), dossier.filePath(u"List_Frequences.txt"_s));
    EXPECT_EQ(liste.FichierUsine(), dossier.filePath(u"Frequences.ori"_s));
}

TEST(FrequencesTest, AnEmptyUserListIsAnEmptyListNotTheFactoryOne)
{
    QTemporaryDir dossier;
    TListeFrequences liste(dossier.path());
    Ecrit(liste.FichierUsine(), "72.010\r\n");
    // The file exists with no content: its presence decides the choice, not whether it holds a
    // frequency.
    Ecrit(liste.Fichier(), "");
    liste.Charge();
    EXPECT_TRUE(liste.Frequences().isEmpty());
}

TEST(FrequencesTest, SavingTwiceLeavesTheFirstSaveAsTheBackup)
{
    QTemporaryDir dossier;
    TListeFrequences liste(dossier.path());
    liste.SetFrequences({u"27.145"_s});
    liste.Enregistre();
    EXPECT_EQ(Contenu(liste.Fichier()), QByteArray("27.145\r\n"));
    // There was no earlier file to keep, so the first save makes no backup. The second one turns
    // the 27.145 list into the backup.
    EXPECT_EQ(Contenu(liste.FichierBackup()), QByteArray("<missing>"));

    liste.SetFrequences({u"26.995"_s, u"40.665"_s});
    liste.Enregistre();
    EXPECT_EQ(Contenu(liste.Fichier()), QByteArray("26.995\r\n40.665\r\n"));
    EXPECT_EQ(Contenu(liste.FichierBackup()), QByteArray("27.145\r\n"));
    EXPECT_EQ(liste.FichierBackup(), dossier.filePath(u"List_Frequences.bak"_s));

    TListeFrequences relue(dossier.path());
    relue.Charge();
    EXPECT_EQ(relue.Frequences(), liste.Frequences());
}

TEST(FrequencesTest, AFailedSaveKeepsThePreviousFileAndBackupAndSaysSo)
{
    QTemporaryDir dossier;
    TListeFrequences liste(dossier.path());
    // File and backup differ on purpose: a save that moved the current file to the backup before
    // writing the new one would leave 27.145 in the backup and fail the last check.
    Ecrit(liste.Fichier(), "27.145\r\n");
    Ecrit(liste.FichierBackup(), "26.995\r\n");
    liste.SetFrequences({u"40.665"_s});
    TWriteFails ops;
    EXPECT_THROW(liste.Enregistre(ops), EFichier);
    EXPECT_EQ(Contenu(liste.Fichier()), QByteArray("27.145\r\n"));
    EXPECT_EQ(Contenu(liste.FichierBackup()), QByteArray("26.995\r\n"));
}

TEST(FrequencesTest, EachBandHasItsColour)
{
    struct Cas
    {
        QString frequence;
        QColor couleur;
    };
    // Black stands for text in no known band as well as for unreadable text. Decimals may be
    // absent, as "27" has the colour of 27.145, but a comma is not taken for the decimal point.
    const Cas cas[] = {
        {u"2.4GHz"_s, QColor(128, 0, 0)},
        {u"26.995"_s, QColor(0, 0, 255)},
        {u"27.145"_s, QColor(0, 128, 0)},
        {u"29.605"_s, QColor(0, 0, 128)},
        {u"40.665"_s, QColor(0, 128, 128)},
        {u"41.000"_s, QColor(255, 0, 0)},
        {u"72.010"_s, QColor(128, 128, 128)},
        {u"75.410"_s, QColor(128, 128, 0)},
        {u"35.010"_s, QColor(0, 0, 0)},
        {u"abc"_s, QColor(0, 0, 0)},
        {u"??.???"_s, QColor(0, 0, 0)},
        {u"27"_s, QColor(0, 128, 0)},
        {u""_s, QColor(0, 0, 0)},
        {u"27,145"_s, QColor(0, 0, 0)},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(CouleurBande(c.frequence), c.couleur) << c.frequence.toStdString();
}

TEST(FrequencesTest, APilotsListReplacesTheUnknownFrequencyAndNeverEmpties)
{
    const QString inconnue = FrequenceInconnue();
    // The placeholder is replaced by the first real frequency rather than kept beside it.
    // Duplicates and empty texts are refused with false and leave the list as it is.
    QStringList pilote = {inconnue};

    EXPECT_TRUE(AjouteFrequencePilote(pilote, u"27.145"_s));
    EXPECT_EQ(pilote, QStringList{u"27.145"_s});
    EXPECT_FALSE(AjouteFrequencePilote(pilote, u"27.145"_s));
    EXPECT_TRUE(AjouteFrequencePilote(pilote, u"26.995"_s));
    EXPECT_EQ(pilote, (QStringList{u"27.145"_s, u"26.995"_s}));
    EXPECT_FALSE(AjouteFrequencePilote(pilote, u""_s));

    EXPECT_FALSE(RetireFrequencePilote(pilote, 2));
    EXPECT_FALSE(RetireFrequencePilote(pilote, -1));
    EXPECT_TRUE(RetireFrequencePilote(pilote, 0));
    EXPECT_EQ(pilote, QStringList{u"26.995"_s});
    // Removing the last frequency puts the placeholder back. Removing the placeholder itself also
    // answers true, though the list ends up the same.
    EXPECT_TRUE(RetireFrequencePilote(pilote, 0));
    EXPECT_EQ(pilote, QStringList{inconnue});
    EXPECT_TRUE(RetireFrequencePilote(pilote, 0));
    EXPECT_EQ(pilote, QStringList{inconnue});

    // A list taken without any frequency gets one by adding.
    QStringList vide;
    EXPECT_TRUE(AjouteFrequencePilote(vide, u"40.665"_s));
    EXPECT_EQ(vide, QStringList{u"40.665"_s});
}

} // namespace
