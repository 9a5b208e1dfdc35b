/*
 * Covers pilots, the lists that hold them and the global pilot bank. Loading a race offers its
 * pilots to the bank, which takes the names it does not know yet and also feeds the list of clubs.
 * The Id counter, the bank and the clubs are shared state, so the fixture resets them before each
 * test, and some tests reset them again halfway to imitate a new run. Races and banks go through
 * real files in a temporary folder.
 */
#include "fakes/TestGlobals.h"
#include "model/UCourse.h"
#include "model/UPilote.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class Pilote : public testing::Test
{
protected:
    void SetUp() override { ResetGlobals(); }

    // Each test gets its own folder, deleted with the fixture, so files of the same name do not
    // meet.
    QTemporaryDir dir_;
    QString Path(const QString& name) const { return dir_.filePath(name); }
};

// The list owns the pilot. The raw pointer is taken before the move, which empties the unique_ptr,
// and is valid as long as the list keeps that pilot.
TPilote* AddPilote(TLstPilotes& list, const QString& nom, const QString& club = {})
{
    auto pilote = std::make_unique<TPilote>();
    pilote->NomPilote = nom;
    pilote->Club = club;
    TPilote* added = pilote.get();
    list.Add(std::move(pilote));
    return added;
}

// A race file holding one category with pilots of the given names and clubs.
QString SaveRaceWith(const QString& path, const QList<QPair<QString, QString>>& pilotes)
{
    TCourse course;
    TCategorie* categorie = course.Categories.NouvelleCategorie();
    for (const auto& [nom, club] : pilotes)
        AddPilote(categorie->Pilotes, nom, club);
    course.SaveToFile(path);
    return course.NomFichier();
}

QStringList BankNames()
{
    QStringList names;
    for (const auto& pilote : BankPilotes())
        names.append(pilote->NomPilote);
    return names;
}

// The counter holds the next Id to give. With counter 3 and stored Id 7, the loaded pilot first
// takes 3, leaving 4, then its stored Id lifts the counter to 8. With counter 20 the lower Id 7
// changes nothing and the next is 21. At the largest 32-bit value the counter stays put instead of
// overflowing.
TEST_F(Pilote, CounterGivesIdsAndStaysAboveLoadedOnes)
{
    EXPECT_EQ(TPilote().Id, 0);
    EXPECT_EQ(TPilote().Id, 1);

    const struct
    {
        std::int32_t counter;
        std::int32_t loadedId;
        std::int32_t nextId;
    } cases[] = {{3, 7, 8}, {7, 8, 9}, {20, 7, 21}, {5, 2147483647, 2147483647}};
    for (const auto& c : cases) {
        TPilote stored;
        stored.Id = c.loadedId;
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        stored.SaveToStream(buffer);
        buffer.seek(0);
        // Set after "stored" was built, since building that pilot used up a number too.
        CompteurPilotes() = c.counter;
        TPilote loaded; // takes one number before its stored Id replaces it
        loaded.LoadFromStream(buffer);
        EXPECT_EQ(loaded.Id, c.loadedId);
        EXPECT_EQ(TPilote().Id, c.nextId) << "counter " << c.counter << ", loaded " << c.loadedId;
    }
}

TEST_F(Pilote, LoadedRaceOffersNewNamesToTheBank)
{
    const QString path = SaveRaceWith(Path(u"race.run"_s), {{u"Paul"_s, {}},
                                                            {u" paul "_s, {}},
                                                            {u"Jean.....Pierre"_s, {}},
                                                            {u"   "_s, {}},
                                                            {u"Léa"_s, {}}});
    AddPilote(BankPilotes(), u"LÉA"_s)->Id = -1; // only a..z change case: not the same name
    TCourse course;
    course.LoadFromFile(path);
    EXPECT_EQ(course.Categories[0]->Pilotes.Count(), 5);
    // The race keeps its five pilots but the bank takes two. " paul " equals Paul once trimmed and
    // compared without case, the blank name and the one with the run of dots are not taken, and
    // "Léa" differs from "LÉA" because accented letters are compared as they are.
    EXPECT_EQ(BankNames(), QStringList({u"LÉA"_s, u"Paul"_s, u"Léa"_s}));
    for (const auto& banked : BankPilotes())
        EXPECT_EQ(banked->Id, -1);
}

// The bank knows its names between races; a name taken out of it, or a bank read again from
// its file, is seen at the next offer.
TEST_F(Pilote, BankNamesFollowTheBankFromOneOfferToTheNext)
{
    const QString path = SaveRaceWith(Path(u"race.run"_s), {{u"Paul"_s, {}}, {u"Zoé"_s, {}}});
    TCourse course;
    course.LoadFromFile(path);
    ASSERT_EQ(BankNames(), QStringList({u"Paul"_s, u"Zoé"_s}));

    // With Paul deleted, the next load must offer him again, and he then comes after Zoé.
    BankPilotes().DeleteObject(0);
    course.LoadFromFile(path);
    EXPECT_EQ(BankNames(), QStringList({u"Zoé"_s, u"Paul"_s})) << "Paul was taken out of the bank";

    const QString bankFile = Path(u"bank-pilotes.dat"_s);
    BankPilotes().SaveToFile(bankFile);
    ResetGlobals();
    TPilote lea;
    lea.NomPilote = u"Léa"_s;
    OffreALaBank(lea);
    // Reading a bank file adds to the pilots already there, so Léa stays first. The race loaded
    // next adds no second Zoé or Paul, which shows that names read from the file count as known.
    BankPilotes().LoadFromFile(bankFile);
    course.LoadFromFile(path);
    EXPECT_EQ(BankNames(), QStringList({u"Léa"_s, u"Zoé"_s, u"Paul"_s}));
}

TEST_F(Pilote, ClubsAreListedOnceInOrderOfDiscovery)
{
    const QString path = SaveRaceWith(Path(u"race.run"_s), {{u"A"_s, u"RC Nord"_s},
                                                            {u"B"_s, u"  "_s},
                                                            {u"C"_s, u"rc nord"_s},
                                                            {u"D"_s, u"Mini Élan"_s}});
    TCourse course;
    course.LoadFromFile(path);
    // Blank clubs are left out and case is ignored, the first spelling found being the one kept.
    EXPECT_EQ(ListeClubs(), QStringList({u"RC Nord"_s, u"Mini Élan"_s}));
}

TEST_F(Pilote, BankFileReadsBackWithoutOfferingItselfPilots)
{
    AddPilote(BankPilotes(), u"Paul"_s, u"RC Sud"_s)->Id = -1;
    AddPilote(BankPilotes(), u"Zoé"_s)->Id = -1;
    // Set to false so that the check after loading proves the flag comes from the file.
    BankPilotes().Deplie = false;
    const QString path = Path(u"bank-pilotes.dat"_s);
    BankPilotes().SaveToFile(path);
    ResetGlobals();

    BankPilotes().LoadFromFile(path);
    EXPECT_EQ(BankNames(), QStringList({u"Paul"_s, u"Zoé"_s}));
    EXPECT_FALSE(BankPilotes().Deplie);
    EXPECT_EQ(ListeClubs(), QStringList{u"RC Sud"_s});

    BankPilotes().LoadFromFile(Path(u"absent.dat"_s));
    EXPECT_EQ(BankPilotes().Count(), 2) << "a missing file changes nothing";
}

TEST_F(Pilote, DamagedBankFileLeavesTheBankAsItWas)
{
    AddPilote(BankPilotes(), u"Paul"_s);
    const QString path = Path(u"bank-pilotes.dat"_s);
    BankPilotes().SaveToFile(path);
    QFile file(path);
    // Cuts into the last 4-byte end mark, so Paul can still be read before the error appears. The
    // bank must not keep a second Paul from such a partial read.
    ASSERT_TRUE(file.resize(file.size() - 3));

    AddPilote(BankPilotes(), u"Zoé"_s);
    try {
        BankPilotes().LoadFromFile(path);
        FAIL() << "a cut bank file loads";
    } catch (const EFichier& error) {
        EXPECT_EQ(error.Path(), path);
        EXPECT_TRUE(QString::fromStdString(error.what()).startsWith(path));
    }
    EXPECT_EQ(BankNames(), QStringList({u"Paul"_s, u"Zoé"_s}));
}

TEST_F(Pilote, DamagedBankFileSurvivesTheRun)
{
    const QString path = Path(u"bank-pilotes.dat"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4 bytes and the 7 letters of "garbage" make the 11 bytes by which the backup is recognised
    // below.
    file.write(QByteArray::fromHex("0b000000") + "garbage");
    file.close();

    EXPECT_THROW(ChargeBankPilotes(path), EFichier);
    EXPECT_EQ(BankPilotes().Count(), 0);
    AddPilote(BankPilotes(), u"Nouveau"_s)->Id = -1;
    // Saving after the failed load must move the unreadable content to the .bak file before
    // writing the new bank. The later save follows a good load and leaves that backup alone.
    EnregistreBankPilotes(path);

    EXPECT_EQ(QFile(Path(u"bank-pilotes.bak"_s)).size(), 11) << "the damaged file is kept";
    ResetGlobals();
    ChargeBankPilotes(path);
    EXPECT_EQ(BankNames(), QStringList{u"Nouveau"_s});
    EnregistreBankPilotes(path);
    EXPECT_EQ(QFile(Path(u"bank-pilotes.bak"_s)).size(), 11) << "a sound bank is just replaced";
}

TEST_F(Pilote, NameLookups)
{
    TLstPilotes list;
    AddPilote(list, u"Dupont"_s);
    AddPilote(list, u"DURAND"_s);
    AddPilote(list, u"Martin"_s);
    AddPilote(list, u""_s);
    AddPilote(list, u" dupont "_s);

    // The old entry shows that the output list is emptied first. The prefix ignores case but not
    // spaces, so " dupont " does not match "du"; it does count among the 4 names listed for an
    // empty prefix, while the pilot without a name does not.
    QStringList names{u"stale"_s};
    list.MatchingNames(u"du"_s, names);
    EXPECT_EQ(names, QStringList({u"Dupont"_s, u"DURAND"_s}));
    list.MatchingNames(QString(), names);
    EXPECT_EQ(names.size(), 4) << "an empty prefix lists every named pilot";

    // ExistsName trims the text it is given and wants the whole name; FindByName ignores case too
    // but compares spaces.
    EXPECT_TRUE(list.ExistsName(u"  MARTIN"_s));
    EXPECT_FALSE(list.ExistsName(u"Mart"_s));
    EXPECT_EQ(list.FindByName(u"dupont"_s), list[0]);
    EXPECT_EQ(list.FindByName(u"DUPONT "_s), nullptr) << "no trimming";
}

TEST_F(Pilote, IdLookupsAndDeletion)
{
    TLstPilotes list;
    AddPilote(list, u"A"_s)->Id = 5;
    AddPilote(list, u"B"_s)->Id = 6;
    AddPilote(list, u"C"_s)->Id = 5;

    EXPECT_EQ(list.FindById(5)->NomPilote, u"C"_s) << "the last of equal Ids";
    EXPECT_EQ(list.FindById(7), nullptr);
    // Removes both pilots with Id 5, not just the one FindById answers.
    list.DeleteById(5);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0]->NomPilote, u"B"_s);
    EXPECT_EQ(list.TreeText(), u"Pilotes (1)"_s);
}

TEST_F(Pilote, SortByNameComparesBytes)
{
    TLstPilotes list;
    for (const QString& nom : {u"martin"_s, u"Émile"_s, u"Zoé"_s, u"Martin"_s, u"aline"_s})
        AddPilote(list, nom);
    list.SortByName();
    QStringList names;
    for (const auto& pilote : list)
        names.append(pilote->NomPilote);
    // Capitals come before small letters, and É comes after them all because its code lies above
    // the ASCII letters.
    EXPECT_EQ(names, QStringList({u"Martin"_s, u"Zoé"_s, u"aline"_s, u"martin"_s, u"Émile"_s}));
}

TEST_F(Pilote, LapZIdsAcrossTheRace)
{
    TCourse course;
    TCategorie* first = course.Categories.NouvelleCategorie();
    TCategorie* second = course.Categories.NouvelleCategorie();
    AddPilote(first->Pilotes, u"Un"_s)->LapZIds = {u"1"_s, u"12"_s};
    AddPilote(first->Pilotes, u"Deux"_s)->LapZIds = {u"2"_s, u"300"_s, u"x"_s};
    AddPilote(second->Pilotes, u"Quatre"_s)->LapZIds = {u"4"_s, u"12"_s};

    // 1, 2, 4 and 12 are in use in the two categories, so 3 is the lowest free one; the texts
    // "300" and "x" do not disturb the search.
    EXPECT_EQ(course.FirstFreeLapZId(), 3);
    EXPECT_EQ(course.NameOfLapZId(12), u"Quatre"_s) << "the later category answers last";
    EXPECT_EQ(course.NameOfLapZId(1), u"Un"_s);
    EXPECT_EQ(course.NameOfLapZId(9), QString());

    for (int id = 1; id <= 255; ++id)
        AddPilote(second->Pilotes, u"P"_s)->LapZIds = {QString::number(id)};
    // 0 means that no Id from 1 to 255 is left.
    EXPECT_EQ(course.FirstFreeLapZId(), 0);
}

TEST_F(Pilote, AssignCopiesEveryField)
{
    TPilote source;
    source.NomPilote = u"Zoé"_s;
    source.Adresse = u"a"_s;
    source.CodePostal = u"b"_s;
    source.Ville = u"c"_s;
    source.Club = u"d"_s;
    source.Email = u"e"_s;
    source.Tel = u"f"_s;
    source.Frequences = {u"27.145"_s};
    source.LapZIds = {u"9"_s};
    source.Photo = 4;
    TPilote copy;
    // Each text has its own letter, so swapped fields would show in the bytes. The Id is saved
    // too: the copy was built with another one and must have taken the source's.
    copy.AssignPilote(source);
    QBuffer a, b;
    a.open(QIODevice::WriteOnly);
    b.open(QIODevice::WriteOnly);
    source.SaveToStream(a);
    copy.SaveToStream(b);
    EXPECT_EQ(a.data(), b.data());
}

} // namespace
