/*
 * Checks a photo catalogue kept as semicolon-separated text lists plus one JPEG per photo, from
 * parsing a line to adding, changing and deleting entries on disk. The line, size, drawing and
 * sorting helpers are tested alone with tables of cases. The catalogue is then run against lists
 * written into a temporary folder. A file-writing object that records names and fails on request
 * shows the order of the writes and that a failed operation leaves the previous state. The last
 * test loads the data folder delivered with the program.
 */
#include "windows/UPhotoKesto.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper: the
// calling test goes on without the file.
void Ecrit(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The marker lets a test tell an absent file from an empty one.
QByteArray Contenu(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

QImage Unie(QSize taille, QColor couleur)
{
    QImage image(taille, QImage::Format_RGB32);
    image.fill(couleur);
    return image;
}

// JPEG compression and scaling shift colours slightly, so each channel may differ by up to 23.
// Areas that are never scaled or compressed are compared exactly instead.
bool Proche(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

// Counts the files written and fails every write to a file whose name holds failOn.
class TScriptedOps : public TFileOps
{
public:
    void WriteNew(const QString& path, const QByteArray& bytes) override
    {
        // The empty check is needed because contains() is true for an empty string, which would
        // make every write fail. The whole path is searched, and temporary names such as
        // listeperso.txt.tmp match as well.
        if (!failOn.isEmpty() && path.contains(failOn))
            throw EFichier(path, u"disk full"_s);
        // Recorded after the failure check, so a write refused by failOn does not appear in the
        // list. The base class then really writes the file, which lets tests look at the disk too.
        ecrits.append(QFileInfo(path).fileName());
        TFileOps::WriteNew(path, bytes);
    }
    QString failOn;
    QStringList ecrits;
};

// A program folder with a "Kesto" folder (capital K as shipped for a case-blind system).
class PhotoKestoTest : public testing::Test
{
public:
    PhotoKestoTest()
    {
        // The catalogue is given the parent folder and has to find this one by itself.
        QDir(dossier.path()).mkdir(u"Kesto"_s);
        kesto = dossier.filePath(u"Kesto"_s);
    }

    QTemporaryDir dossier;
    QString kesto;
};

TEST(PhotoLineTest, ListLinesGiveTrimmedFieldsAndSkipIdsThatAreNotNumbers)
{
    struct Cas
    {
        QString ligne;
        std::int32_t id;
        QString nom, chassis, marque, cle;
    };
    // An id of 0 marks a line that must be rejected, which works because 0 is itself not a valid
    // id. The fifth field keeps its leading blanks, unlike the others, a sixth is ignored, and
    // missing ones come out empty.
    const Cas cas[] = {
        {u"12; Fusée ;Alu 98 ; Verte;  c01"_s, 12, u"Fusée"_s, u"Alu 98"_s, u"Verte"_s, u"  c01"_s},
        {u"10000;Nom;;Marque;cle;reste"_s, 10000, u"Nom"_s, u""_s, u"Marque"_s, u"cle"_s},
        {u"7"_s, 7, u""_s, u""_s, u""_s, u""_s},
        {u" 7 ;A"_s, 7, u"A"_s, u""_s, u""_s, u""_s},
        {u"abc;Nom"_s, 0, {}, {}, {}, {}},
        {u"0;Nom"_s, 0, {}, {}, {}, {}},
        {u""_s, 0, {}, {}, {}, {}},
        {u"12x;Nom"_s, 0, {}, {}, {}, {}},
    };
    for (const Cas& c : cas) {
        const std::optional<TPhotoKesto> photo = LitLignePhoto(c.ligne);
        ASSERT_EQ(photo.has_value(), c.id != 0) << c.ligne.toStdString();
        // A rejected line has no fields to compare, and reading the empty optional would be
        // undefined.
        if (!photo)
            continue;
        EXPECT_EQ(photo->Id, c.id);
        EXPECT_EQ(photo->Nom, c.nom);
        EXPECT_EQ(photo->Chassis, c.chassis);
        EXPECT_EQ(photo->Marque, c.marque);
        EXPECT_EQ(photo->CleTri, c.cle);
    }
    TPhotoKesto photo;
    photo.Id = 10001;
    photo.Nom = u"N"_s;
    photo.Chassis = u"C"_s;
    photo.Marque = u"M"_s;
    // The separator before the sort key is written even when the key is empty, so a line has four
    // semicolons.
    EXPECT_EQ(LignePhoto(photo), u"10001;N;C;M;"_s);
}

// Three digits is a minimum: longer ids, such as the personal ones from 10000, are not cut.
TEST(PhotoLineTest, PictureNamesArePaddedToThreeDigits)
{
    EXPECT_EQ(NomImagePhoto(7), u"007.jpg"_s);
    EXPECT_EQ(NomImagePhoto(42), u"042.jpg"_s);
    EXPECT_EQ(NomImagePhoto(123), u"123.jpg"_s);
    EXPECT_EQ(NomImagePhoto(10000), u"10000.jpg"_s);
}

TEST(PhotoLineTest, KeepRatioCentresThePictureAndOtherwiseFillsIt)
{
    struct Cas
    {
        QSize source;
        bool ratio;
        QRect cadre;
    };
    // The target is 136 by 83. For 400x300 the height limits: 83 * 400 / 300 gives 111 wide, and
    // (136 - 111) / 2 puts it at column 12. For 1000x200 the width limits: 27 high, at row (83 -
    // 27) / 2 = 28. Small pictures are enlarged, 68x41 becoming 136x82. An empty source gets the
    // whole frame, as it has no ratio to keep.
    const Cas cas[] = {
        {{400, 300}, true, {12, 0, 111, 83}}, {{300, 400}, true, {37, 0, 62, 83}},
        {{200, 200}, true, {26, 0, 83, 83}},  {{1000, 200}, true, {0, 28, 136, 27}},
        {{400, 300}, false, {0, 0, 136, 83}}, {{136, 83}, true, {0, 0, 136, 83}},
        {{68, 41}, true, {0, 0, 136, 82}},    {{0, 0}, true, {0, 0, 136, 83}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(CadrePhoto(c.source, c.ratio), c.cadre)
            << c.source.width() << "x" << c.source.height();
}

TEST(PhotoLineTest, APictureWithKeptRatioHasWhiteBandsBesideIt)
{
    const QImage image = ImagePhoto(Unie({400, 300}, Qt::red), true);
    EXPECT_EQ(image.size(), QSize(136, 83));
    // The picture takes 111 columns from 12, that is 12 to 122, so columns 11 and 123 are the
    // nearest ones that must stay white.
    EXPECT_EQ(image.pixelColor(0, 40), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(11, 40), QColor(Qt::white));
    EXPECT_TRUE(Proche(image.pixelColor(12, 40), Qt::red));
    EXPECT_TRUE(Proche(image.pixelColor(68, 0), Qt::red));
    EXPECT_TRUE(Proche(image.pixelColor(122, 82), Qt::red));
    EXPECT_EQ(image.pixelColor(123, 40), QColor(Qt::white));

    const QImage pleine = ImagePhoto(Unie({400, 300}, Qt::red), false);
    EXPECT_TRUE(Proche(pleine.pixelColor(68, 0), Qt::red));
    EXPECT_TRUE(Proche(pleine.pixelColor(135, 82), Qt::red));
}

TEST(PhotoLineTest, NoPhotoIsAWhiteFrameWithBothDiagonals)
{
    const QImage image = ImageSansPhoto();
    EXPECT_EQ(image.size(), QSize(136, 83));
    EXPECT_EQ(image.pixelColor(0, 40), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(135, 40), QColor(Qt::black));
    // Each diagonal crosses column x near the row where the exact line does.
    const auto noirPres = [&image](int x, double y) {
        // One row of tolerance on either side absorbs the rounding of the drawn line. At x = 68
        // the falling diagonal is at 68 * 82 / 135 = 41.3, so rows 40 to 42 are searched.
        for (int dy = -1; dy <= 1; ++dy)
            if (image.pixelColor(x, static_cast<int>(y) + dy) == QColor(Qt::black))
                return true;
        return false;
    };
    for (int x : {20, 68, 110}) {
        EXPECT_TRUE(noirPres(x, x * 82.0 / 135)) << x;
        EXPECT_TRUE(noirPres(x, 82 - x * 82.0 / 135)) << x;
    }
    // At column 40 the diagonals pass near rows 24 and 58, so row 10 is clear background.
    EXPECT_EQ(image.pixelColor(40, 10), QColor(Qt::white));
}

TEST(PhotoLineTest, SortingByAColumnKeepsEqualOnesInOrder)
{
    // The fields are id, name, chassis, make, sort key and picture. The names and chassis differ
    // in case to show that capitals sort before small letters, and the makes are all equal to show
    // what happens to ties.
    TPhotoKesto a{1, u"b"_s, u"X"_s, u"m"_s, u"3"_s, {}};
    TPhotoKesto b{2, u"a"_s, u"x"_s, u"m"_s, u"1"_s, {}};
    TPhotoKesto c{3, u"B"_s, u"X"_s, u"m"_s, u"2"_s, {}};
    const auto ids = [](const std::vector<const TPhotoKesto*>& v) {
        std::vector<int> r;
        for (const TPhotoKesto* p : v)
            r.push_back(p->Id);
        return r;
    };
    struct Cas
    {
        TColonnePhoto colonne;
        bool descendant;
        std::vector<int> attendu;
    };
    // The Photo column sorts by the sort key: 1, 2, 3 gives ids 2, 3, 1. Ties keep their order in
    // descending sorts too: the equal makes stay 1, 2, 3, where reversing an ascending result
    // would give 3, 2, 1.
    const Cas cas[] = {
        {TColonnePhoto::Photo, false, {2, 3, 1}},   {TColonnePhoto::Photo, true, {1, 3, 2}},
        {TColonnePhoto::Nom, false, {3, 2, 1}},     {TColonnePhoto::Nom, true, {1, 2, 3}},
        {TColonnePhoto::Chassis, false, {1, 3, 2}}, {TColonnePhoto::Marque, true, {1, 2, 3}},
    };
    for (const Cas& cs : cas) {
        // Rebuilt for each case, because the order of ties depends on the order before sorting.
        std::vector<const TPhotoKesto*> photos = {&a, &b, &c};
        TriePhotos(photos, cs.colonne, cs.descendant);
        EXPECT_EQ(ids(photos), cs.attendu) << static_cast<int>(cs.colonne) << cs.descendant;
    }
}

TEST_F(PhotoKestoTest, LoadsFactoryThenPersonalPhotosWithTheirPictures)
{
    // The lists hold one byte per character, with E9 for é. The e that follows is written as \x65
    // because a hex escape swallows any hex digit after it. Of the four lines, abc and 0 are
    // skipped.
    Ecrit(kesto + u"/liste.txt"_s, "12;Fus\xE9\x65;Alu;Verte;a\r\nabc;rien\r\n0;rien\r\n7\r\n");
    Ecrit(kesto + u"/listeperso.txt"_s, "10000;Perso;C;M;\r\n50;Egar\xE9\x65;;;\r\n");
    ASSERT_TRUE(Unie({136, 83}, Qt::blue).save(kesto + u"/012.jpg"_s));

    TLstPhotoKesto catalogue(dossier.path());
    catalogue.Charge();
    ASSERT_EQ(catalogue.Count(), 4);
    // Factory entries come first, then personal ones, each in file order and not sorted by id: 50
    // stays after 10000.
    EXPECT_EQ(catalogue.Get(0).Id, 12);
    EXPECT_EQ(catalogue.Get(0).Nom, u"Fusée"_s);
    EXPECT_EQ(catalogue.Get(1).Id, 7);
    EXPECT_EQ(catalogue.Get(2).Id, 10000);
    EXPECT_EQ(catalogue.Get(3).Id, 50);
    // Whether a photo is personal depends on its id, not on the list it came from: 50 was read
    // from the personal list and still is not.
    EXPECT_FALSE(catalogue.Get(3).Perso());
    EXPECT_TRUE(catalogue.Get(2).Perso());

    EXPECT_EQ(catalogue.PhotoPicture(12).size(), QSize(136, 83));
    EXPECT_TRUE(Proche(catalogue.PhotoPicture(12).pixelColor(60, 40), Qt::blue));
    // An entry without a picture file and an unknown id both give a null image. FindPhoto tells
    // them apart, returning null only for the unknown id.
    EXPECT_TRUE(catalogue.PhotoPicture(7).isNull());
    EXPECT_TRUE(catalogue.PhotoPicture(999).isNull());
    EXPECT_EQ(catalogue.FindPhoto(999), nullptr);
    EXPECT_EQ(catalogue.FindPhoto(10000)->Nom, u"Perso"_s);

    // The line of id 50 read from the personal list is dropped at the next rewrite.
    catalogue.SavePersonalList();
    EXPECT_EQ(Contenu(catalogue.FichierListe(true)), QByteArray("10000;Perso;C;M;\r\n"));
}

// Absent lists are a normal start, not an error, and personal ids then begin at 10000.
TEST_F(PhotoKestoTest, MissingListsGiveAnEmptyCatalogue)
{
    TLstPhotoKesto catalogue(dossier.path());
    catalogue.Charge();
    EXPECT_EQ(catalogue.Count(), 0);
    EXPECT_EQ(catalogue.NextPersonalId(), 10000);
}

// The next id is one above the highest, wherever that stands in the list: 10003 comes before 10000
// here and gives 10004. The gap at 10001 and 10002 is not filled.
TEST_F(PhotoKestoTest, NextPersonalIdFollowsTheHighestId)
{
    Ecrit(kesto + u"/liste.txt"_s, "12\r\n9999\r\n");
    TLstPhotoKesto catalogue(dossier.path());
    catalogue.Charge();
    EXPECT_EQ(catalogue.NextPersonalId(), 10000);
    Ecrit(kesto + u"/listeperso.txt"_s, "10003\r\n10000\r\n");
    catalogue.Charge();
    EXPECT_EQ(catalogue.NextPersonalId(), 10004);
}

TEST_F(PhotoKestoTest, ChassisAndMakeListsAreDistinctAndSorted)
{
    Ecrit(kesto + u"/liste.txt"_s, "1;a;Zeta;Beta\r\n2;b;Alpha;\r\n3;c;Zeta;Acme\r\n");
    TLstPhotoKesto catalogue(dossier.path());
    catalogue.Charge();
    // The chassis list starts with an empty choice although every line has a chassis, while the
    // empty make of the second line is left out of the other list.
    EXPECT_EQ(catalogue.ListeChassis(), (QStringList{u""_s, u"Alpha"_s, u"Zeta"_s}));
    EXPECT_EQ(catalogue.ListeMarques(), (QStringList{u"Acme"_s, u"Beta"_s}));
}

TEST_F(PhotoKestoTest, AnAddedPhotoGetsItsPictureAndLineAndIsThereAfterARestart)
{
    TLstPhotoKesto catalogue(dossier.path());
    catalogue.Charge();
    const QImage image = ImagePhoto(Unie({400, 300}, Qt::red), true);
    TScriptedOps ops;
    EXPECT_EQ(catalogue.AjoutePhoto(u"Eclair"_s, u"Alu"_s, u"Rapide"_s, image, ops), 10000);
    // Both files are written under temporary names and end up under their final ones. The picture
    // comes before the list, so the list does not name a photo whose picture could not be written.
    EXPECT_EQ(ops.ecrits, (QStringList{u"10000.jpg.tmp"_s, u"listeperso.txt.tmp"_s}));
    EXPECT_EQ(Contenu(kesto + u"/listeperso.txt"_s), QByteArray("10000;Eclair;Alu;Rapide;\r\n"));

    // A second catalogue has nothing in memory from the first, so what it finds was read from
    // disk.
    TLstPhotoKesto relu(dossier.path());
    relu.Charge();
    ASSERT_NE(relu.FindPhoto(10000), nullptr);
    const QImage lue = relu.PhotoPicture(10000);
    EXPECT_EQ(lue.size(), QSize(136, 83));
    EXPECT_TRUE(Proche(lue.pixelColor(4, 40), Qt::white));
    EXPECT_TRUE(Proche(lue.pixelColor(68, 40), Qt::red));
    EXPECT_EQ(relu.NextPersonalId(), 10001);
}

TEST_F(PhotoKestoTest, AFailedAddLeavesNeitherPictureNorPhoto)
{
    Ecrit(kesto + u"/listeperso.txt"_s, "10000;Avant;;;\r\n");
    TLstPhotoKesto catalogue(dossier.path());
    catalogue.Charge();
    TScriptedOps ops;
    // The picture is written before the list, so by the time the list fails 10001.jpg may already
    // be in place and has to be taken away again.
    ops.failOn = u"listeperso"_s;
    EXPECT_THROW(catalogue.AjoutePhoto(u"N"_s, {}, {}, ImageSansPhoto(), ops), EFichier);
    EXPECT_EQ(catalogue.Count(), 1);
    EXPECT_FALSE(QFile::exists(kesto + u"/10001.jpg"_s));
    EXPECT_EQ(Contenu(kesto + u"/listeperso.txt"_s), QByteArray("10000;Avant;;;\r\n"));

    // Now the first of the two writes fails, so the list must stay untouched.
    ops.failOn = u"10001.jpg"_s;
    EXPECT_THROW(catalogue.AjoutePhoto(u"N"_s, {}, {}, ImageSansPhoto(), ops), EFichier);
    EXPECT_EQ(catalogue.Count(), 1);
    EXPECT_EQ(Contenu(kesto + u"/listeperso.txt"_s), QByteArray("10000;Avant;;;\r\n"));
}

TEST_F(PhotoKestoTest, ModifyingRewritesThePictureOnlyWhenItChangedAndKeepsTheSortKey)
{
    Ecrit(kesto + u"/listeperso.txt"_s, "10000;Avant;C;M;cle\r\n");
    ASSERT_TRUE(Unie({136, 83}, Qt::blue).save(kesto + u"/10000.jpg"_s));
    TLstPhotoKesto catalogue(dossier.path());
    catalogue.Charge();

    TScriptedOps ops;
    // Handing back the picture the catalogue already holds counts as no change, so only the list
    // is written. The sort key is not a parameter: it has to be carried over from the existing
    // entry.
    const QImage meme = catalogue.PhotoPicture(10000);
    EXPECT_TRUE(catalogue.ModifiePhoto(10000, u"Apres"_s, u"C2"_s, u"M2"_s, meme, ops));
    EXPECT_EQ(ops.ecrits, QStringList{u"listeperso.txt.tmp"_s});
    EXPECT_EQ(Contenu(kesto + u"/listeperso.txt"_s), QByteArray("10000;Apres;C2;M2;cle\r\n"));

    // Emptied so that the next check sees only the writes of the second change.
    ops.ecrits.clear();
    const QImage rouge = Unie({136, 83}, Qt::red);
    EXPECT_TRUE(catalogue.ModifiePhoto(10000, u"Apres"_s, u"C2"_s, u"M2"_s, rouge, ops));
    EXPECT_EQ(ops.ecrits, (QStringList{u"10000.jpg.tmp"_s, u"listeperso.txt.tmp"_s}));
    EXPECT_TRUE(Proche(QImage(kesto + u"/10000.jpg"_s).pixelColor(60, 40), Qt::red));

    // An unknown id is reported by false, not by an exception.
    EXPECT_FALSE(catalogue.ModifiePhoto(10001, u"x"_s, {}, {}, rouge, ops));
}

TEST_F(PhotoKestoTest, AFailedModifyPutsBackTextsAndPicture)
{
    Ecrit(kesto + u"/listeperso.txt"_s, "10000;Avant;C;M;\r\n");
    ASSERT_TRUE(Unie({136, 83}, Qt::blue).save(kesto + u"/10000.jpg"_s));
    // The raw bytes are kept, since the old file itself must come back, not merely a picture of
    // the same colour.
    const QByteArray ancienne = Contenu(kesto + u"/10000.jpg"_s);
    TLstPhotoKesto catalogue(dossier.path());
    catalogue.Charge();
    TScriptedOps ops;
    ops.failOn = u"listeperso"_s;
    // The red picture differs, so it is written before the list fails. Both the new texts in
    // memory and the new picture on disk then have to be undone.
    EXPECT_THROW(catalogue.ModifiePhoto(10000, u"Apres"_s, {}, {}, Unie({136, 83}, Qt::red), ops),
                 EFichier);
    EXPECT_EQ(catalogue.FindPhoto(10000)->Nom, u"Avant"_s);
    EXPECT_EQ(Contenu(kesto + u"/10000.jpg"_s), ancienne);
}

TEST_F(PhotoKestoTest, DeletingRemovesLineAndPictureAndAFailedDeleteKeepsBoth)
{
    Ecrit(kesto + u"/listeperso.txt"_s, "10000;A;;;\r\n10001;B;;;\r\n");
    ASSERT_TRUE(Unie({136, 83}, Qt::blue).save(kesto + u"/10000.jpg"_s));
    TLstPhotoKesto catalogue(dossier.path());
    catalogue.Charge();

    TScriptedOps echec;
    echec.failOn = u"listeperso"_s;
    // The failed list write must leave the entry in memory and its picture on disk, or the list
    // would name a photo without a picture.
    EXPECT_THROW(catalogue.DeletePhoto(10000, echec), EFichier);
    EXPECT_NE(catalogue.FindPhoto(10000), nullptr);
    EXPECT_TRUE(QFile::exists(kesto + u"/10000.jpg"_s));

    EXPECT_TRUE(catalogue.DeletePhoto(10000));
    EXPECT_EQ(catalogue.FindPhoto(10000), nullptr);
    EXPECT_FALSE(QFile::exists(kesto + u"/10000.jpg"_s));
    EXPECT_EQ(Contenu(kesto + u"/listeperso.txt"_s), QByteArray("10001;B;;;\r\n"));
    // The id is already gone, so a second delete returns false and does not throw.
    EXPECT_FALSE(catalogue.DeletePhoto(10000));
}

TEST(FactoryCatalogueTest, ShipsEightPicturesAndNoPersonalList)
{
    // KORV_DATA_DIR is fixed at build time and points at the real data, so a change to the
    // delivered lists or pictures can break this test.
    TLstPhotoKesto catalogue(QStringLiteral(KORV_DATA_DIR));
    catalogue.Charge();
    ASSERT_EQ(catalogue.Count(), 8);
    QStringList noms;
    for (int i = 0; i < catalogue.Count(); ++i) {
        const TPhotoKesto& photo = catalogue.Get(i);
        // Ids must run from 1 without a gap and in file order, so position 0 holds id 1 and
        // position 7 holds id 8.
        EXPECT_EQ(photo.Id, i + 1);
        EXPECT_FALSE(photo.Nom.isEmpty());
        EXPECT_FALSE(photo.Marque.isEmpty());
        EXPECT_FALSE(photo.Chassis.isEmpty());
        EXPECT_EQ(photo.Image.size(), QSize(136, 83)) << photo.Id;
        noms << photo.Nom;
    }
    // Once duplicates are removed the count is still 8 only if all the names differ.
    noms.removeDuplicates();
    EXPECT_EQ(noms.size(), 8);
    // Also shows that loading does not create the personal list.
    EXPECT_FALSE(QFile::exists(catalogue.FichierListe(true)));
}

} // namespace
