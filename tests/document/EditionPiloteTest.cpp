/*
 * Checks the editing of a pilot in two layers. The free functions turn a pilot into a
 * TEditionPilote, validate it, apply it back and look after transponder ids; these tests need no
 * document, except those about ids in use. The document's commands then store such an edit in a
 * race and report the change through a signal and the modified flag. The fixture gives two pilots
 * of one category the same name, so that a lookup by name instead of by object would fail.
 */
#include "document/UDocument.h"
#include "document/UEditionPilote.h"
#include "fakes/FakeNotifier.h"
#include "fakes/TestGlobals.h"
#include "model/UPilote.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fills the category directly, without the commands under test. Verifie refuses an edit without a
// frequency, so the pilot gets one here and an edit made from it can be stored.
TPilote* Ajoute(TCategorie& categorie, const QString& nom, const QStringList& ids = {})
{
    auto pilote = std::make_unique<TPilote>();
    pilote->NomPilote = nom;
    pilote->LapZIds = ids;
    pilote->Frequences = {u"27.145"_s};
    return categorie.Pilotes.Get(categorie.Pilotes.Add(std::move(pilote)));
}

// EditionVide already brings the unknown frequency, so a name is all that is missing for a valid
// edit.
TEditionPilote Edition(const QString& nom)
{
    TEditionPilote edition = EditionVide();
    edition.Nom = nom;
    return edition;
}

// Category A holds two pilots named Paul (the first with transponder 5) and Anne (1, 2);
// category B holds Zoé (4).
class EditionPiloteTest : public testing::Test
{
public:
    EditionPiloteTest()
    {
        ResetGlobals();
        a = document.NouvelleCategorie();
        b = document.NouvelleCategorie();
        paul1 = Ajoute(*a, u"Paul"_s, {u"5"_s});
        paul2 = Ajoute(*a, u"Paul"_s);
        anne = Ajoute(*a, u"Anne"_s, {u"1"_s, u"2"_s});
        zoe = Ajoute(*b, u"Zoé"_s, {u"4"_s});
        // Building the categories is itself a change; the flag is cleared so that a test sees just
        // its own.
        document.Course().SetModified(false);
    }
    ~EditionPiloteTest() override { ResetGlobals(); }

    TFakeNotifier notifier;
    TDocument document{notifier};
    TCategorie* a;
    TCategorie* b;
    TPilote* paul1;
    TPilote* paul2;
    TPilote* anne;
    TPilote* zoe;
};

TEST(EditionRulesTest, ANewPilotStartsWithTheUnknownFrequencyOnly)
{
    const TEditionPilote edition = EditionVide();
    EXPECT_EQ(edition.Frequences, QStringList{u"??.???"_s});
    EXPECT_TRUE(edition.LapZIds.isEmpty());
    EXPECT_EQ(edition.Photo, 0);
    // The frequency is there from the start, so the missing name is the one reason for refusal.
    EXPECT_EQ(Verifie(edition), TRefusEdition::SansNom);
}

TEST(EditionRulesTest, ShowingAPilotLeavesOutTheFirstZeroTransponder)
{
    TPilote pilote;
    pilote.NomPilote = u"Anne"_s;
    pilote.LapZIds = {u"3"_s, u"0"_s, u"7"_s, u"0"_s};
    pilote.Photo = 12;
    const TEditionPilote edition = EditionDe(pilote);
    // Of 3, 0, 7, 0 only the first 0 goes; the second one stays.
    EXPECT_EQ(edition.LapZIds, (QStringList{u"3"_s, u"7"_s, u"0"_s}));
    EXPECT_EQ(edition.Nom, u"Anne"_s);
    EXPECT_EQ(edition.Photo, 12);
}

// The name is checked trimmed and before the frequencies: three spaces count as no name, and an
// edit lacking both is refused for its name. The unknown frequency is accepted as a frequency.
TEST(EditionRulesTest, StoringNeedsANameAndAFrequency)
{
    struct Cas
    {
        QString nom;
        QStringList frequences;
        TRefusEdition refus;
    };
    const Cas cas[] = {
        {u"Anne"_s, {u"27.145"_s}, TRefusEdition::Aucun},
        {u" Anne "_s, {u"??.???"_s}, TRefusEdition::Aucun},
        {u"   "_s, {u"27.145"_s}, TRefusEdition::SansNom},
        {u""_s, {}, TRefusEdition::SansNom},
        {u"Anne"_s, {}, TRefusEdition::SansFrequence},
    };
    for (const Cas& c : cas) {
        TEditionPilote edition = EditionVide();
        edition.Nom = c.nom;
        edition.Frequences = c.frequences;
        EXPECT_EQ(Verifie(edition), c.refus) << c.nom.toStdString();
    }
}

TEST(EditionRulesTest, ApplyingSaysWhetherAnyFieldChanged)
{
    TPilote pilote;
    pilote.NomPilote = u"Anne"_s;
    pilote.Frequences = {u"27.145"_s};
    const TEditionPilote base = EditionDe(pilote);
    // Applying what was just read must not count as a change; leaving the editor untouched relies
    // on it.
    EXPECT_FALSE(AppliqueEdition(base, pilote));

    // One change per field. A field forgotten in the comparison or in the copy makes its own case
    // fail, and the index in the message tells which. A trailing space in the name is a change
    // too.
    const std::vector<std::function<void(TEditionPilote&)>> changements = {
        [](TEditionPilote& e) { e.Nom = u"Anne "_s; },
        [](TEditionPilote& e) { e.Adresse = u"1 rue"_s; },
        [](TEditionPilote& e) { e.CodePostal = u"75000"_s; },
        [](TEditionPilote& e) { e.Ville = u"Paris"_s; },
        [](TEditionPilote& e) { e.Club = u"RC"_s; },
        [](TEditionPilote& e) { e.Email = u"a@b"_s; },
        [](TEditionPilote& e) { e.Tel = u"01"_s; },
        [](TEditionPilote& e) { e.Frequences.append(u"26.995"_s); },
        [](TEditionPilote& e) { e.LapZIds.append(u"9"_s); },
        [](TEditionPilote& e) { e.Photo = 10000; },
    };
    for (std::size_t i = 0; i < changements.size(); ++i) {
        // A fresh pilot per case, so that a change from an earlier field cannot hide a missing
        // one.
        TPilote copie;
        copie.AssignPilote(pilote);
        TEditionPilote edition = base;
        changements[i](edition);
        EXPECT_TRUE(AppliqueEdition(edition, copie)) << i;
        EXPECT_EQ(EditionDe(copie), edition) << i;
        // The second time the pilot already holds the values, so the same edit reports no change.
        EXPECT_FALSE(AppliqueEdition(edition, copie)) << i;
    }
}

// Reading and range are two steps. Text that is no number gives 0, while "999" gives 999 and is
// turned down later by IdLapZValide, which accepts 1 and 255 and refuses 0 and 256.
TEST(EditionRulesTest, TypedIdsAreTrimmedDecimalNumbers)
{
    const std::pair<QString, int> cas[] = {{u"12"_s, 12}, {u" 7 "_s, 7},   {u""_s, 0},
                                           {u"abc"_s, 0}, {u"999"_s, 999}, {u"0"_s, 0}};
    for (const auto& [texte, id] : cas)
        EXPECT_EQ(IdSaisi(texte), id) << texte.toStdString();
    for (const int id : {0, 256, 999, -1})
        EXPECT_FALSE(IdLapZValide(id)) << id;
    for (const int id : {1, 255})
        EXPECT_TRUE(IdLapZValide(id)) << id;
}

TEST_F(EditionPiloteTest, AnIdHolderIsFoundByIdentityNotByName)
{
    // Both pilots are named Paul. The pilot passed last is left out by its address, so paul1 is
    // still found when paul2 asks, but not when paul1 asks for himself.
    EXPECT_EQ(TitulaireId(a->Pilotes, 5, paul2), paul1);
    EXPECT_EQ(TitulaireId(a->Pilotes, 5, paul1), nullptr);
    EXPECT_EQ(TitulaireId(a->Pilotes, 5), paul1);
    EXPECT_EQ(TitulaireId(a->Pilotes, 4, paul2), nullptr); // only in another category
    EXPECT_EQ(TitulaireId(a->Pilotes, 2, nullptr), anne);
}

TEST_F(EditionPiloteTest, IdAutoSkipsIdsOfTheRaceAndOfTheEdit)
{
    // Used: 1, 2, 4, 5.
    EXPECT_EQ(IdAutoLibre(document.Course(), {}), 3);
    // 3 is taken by the edit not stored yet, and 4 and 5 by the race, so the next free one is 6.
    EXPECT_EQ(IdAutoLibre(document.Course(), {u"3"_s}), 6);
    // Text that is no number and ids above 255 take no place, so the answer is 7.
    EXPECT_EQ(IdAutoLibre(document.Course(), {u"3"_s, u"6"_s, u"x"_s, u"300"_s}), 7);

    QStringList tous;
    for (int id = 1; id <= 255; ++id)
        tous << QString::number(id);
    paul2->LapZIds = tous;
    // With 1 to 255 in use, 0 says that none is left.
    EXPECT_EQ(IdAutoLibre(document.Course(), {}), 0);
}

// Copies a bank pilot into an edit and traces what happens to each id, then repeats it for the
// pilot who holds one of them.
TEST_F(EditionPiloteTest, ABankPilotWithoutFrequencyGetsTheUnknownOneAndLosesClashingIds)
{
    TPilote bank;
    bank.NomPilote = u"Paul"_s;
    bank.Ville = u"Lyon"_s;
    bank.Club = u"RC Lyon"_s;
    bank.LapZIds = {u"5"_s, u"9"_s, u"2"_s, u"9"_s, u"0"_s};
    bank.Photo = 3;
    TEditionPilote edition = Edition(u"pau"_s);
    edition.Photo = 10000;

    // Of 5, 9, 2, 9, 0: 5 belongs to the other Paul and 2 to Anne, so both are refused and
    // reported with their holder. 9 is kept once, and the repeated 9 and the 0 are dropped without
    // a report.
    const std::vector<TIdRefuse> refuses = CopieDeBank(bank, edition, a->Pilotes, paul2);
    EXPECT_EQ(edition.Frequences, QStringList{u"??.???"_s});
    EXPECT_EQ(edition.LapZIds, QStringList{u"9"_s});
    ASSERT_EQ(refuses.size(), 2u);
    EXPECT_EQ(refuses[0].id, u"5"_s);
    EXPECT_EQ(refuses[0].titulaire, u"Paul"_s);
    EXPECT_EQ(refuses[1].id, u"2"_s);
    EXPECT_EQ(refuses[1].titulaire, u"Anne"_s);
    EXPECT_EQ(edition.Ville, u"Lyon"_s);
    EXPECT_EQ(edition.Club, u"RC Lyon"_s);
    // The name typed so far and the photo stay those of the edit; the bank's do not replace them.
    EXPECT_EQ(edition.Nom, u"pau"_s);
    EXPECT_EQ(edition.Photo, 10000);

    // The pilot being edited may take back its own id.
    TEditionPilote pourPaul1 = Edition(u"Paul"_s);
    bank.Frequences = {u"27.145"_s};
    // With paul1 left out of the search, 5 is free for him and only Anne's 2 is refused.
    EXPECT_EQ(CopieDeBank(bank, pourPaul1, a->Pilotes, paul1).size(), 1u);
    EXPECT_EQ(pourPaul1.LapZIds, (QStringList{u"5"_s, u"9"_s}));
    EXPECT_EQ(pourPaul1.Frequences, QStringList{u"27.145"_s});
}

TEST_F(EditionPiloteTest, AddingAPilotAnnouncesItAndMarksTheRace)
{
    int ajoutes = 0;
    QObject::connect(&document, &TDocument::PiloteAjoute, [&ajoutes] { ++ajoutes; });
    TEditionPilote edition = Edition(u"Marc"_s);
    edition.Club = u"RC Nord"_s;
    edition.LapZIds = {u"7"_s};
    TPilote* marc = document.AjoutePilote(*a, edition);
    ASSERT_NE(marc, nullptr);
    EXPECT_EQ(a->Pilotes.IndexOf(marc), 3);
    EXPECT_EQ(EditionDe(*marc), edition);
    EXPECT_EQ(ajoutes, 1);
    EXPECT_TRUE(document.Modifie());
    // Storing a pilot also adds the club to the list of known clubs.
    EXPECT_TRUE(ListeClubs().contains(u"RC Nord"_s));

    document.Course().SetModified(false);
    EXPECT_EQ(document.AjoutePilote(*a, Edition(u"  "_s)), nullptr);
    // A category that is not part of the document's race, so it must be refused even with a valid
    // edit.
    TCategorie ailleurs;
    EXPECT_EQ(document.AjoutePilote(ailleurs, Edition(u"X"_s)), nullptr);
    EXPECT_EQ(a->Pilotes.Count(), 4);
    EXPECT_FALSE(document.Modifie());
}

TEST_F(EditionPiloteTest, StoringAnUnchangedPilotLeavesTheRaceUnmodified)
{
    int changes = 0;
    QObject::connect(&document, &TDocument::PiloteChange, [&changes] { ++changes; });
    // The document returns false, stays unmarked and sends no signal when the edit equals the
    // pilot.
    EXPECT_FALSE(document.ModifiePilote(*a, *anne, EditionDe(*anne)));
    EXPECT_FALSE(document.Modifie());
    EXPECT_EQ(changes, 0);

    TEditionPilote edition = EditionDe(*anne);
    edition.Tel = u"0102"_s;
    EXPECT_TRUE(document.ModifiePilote(*a, *anne, edition));
    EXPECT_EQ(anne->Tel, u"0102"_s);
    EXPECT_TRUE(document.Modifie());
    EXPECT_EQ(changes, 1);

    // A pilot of another category is not this category's to change.
    EXPECT_FALSE(document.ModifiePilote(*a, *zoe, Edition(u"Z"_s)));
    EXPECT_EQ(zoe->NomPilote, u"Zoé"_s);
}

TEST_F(EditionPiloteTest, ATransponderJoinsOrLeavesThePilotAtOnce)
{
    EXPECT_TRUE(document.AjouteLapZId(*a, *paul2, 9));
    EXPECT_EQ(paul2->LapZIds, QStringList{u"9"_s});
    EXPECT_TRUE(document.Modifie());
    document.Course().SetModified(false);
    // The pilot has 9 already, and 256 is out of range: neither marks the race.
    EXPECT_FALSE(document.AjouteLapZId(*a, *paul2, 9));
    EXPECT_FALSE(document.AjouteLapZId(*a, *paul2, 256));
    EXPECT_FALSE(document.Modifie());

    EXPECT_TRUE(document.RetireLapZId(*a, *anne, u"1"_s));
    EXPECT_EQ(anne->LapZIds, QStringList{u"2"_s});
    EXPECT_FALSE(document.RetireLapZId(*a, *anne, u"1"_s));
}

} // namespace
