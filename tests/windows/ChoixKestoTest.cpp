/*
 * Drives the photo chooser and its entry dialog with real clicks and keys over a temporary program
 * folder, then checks both the widgets and the bytes left on disk. The fixture writes the two list
 * files and loads the catalogue, and each test builds its dialog from that catalogue. The
 * chooser's ExecuteEntree hook stands in for running the entry dialog: the test fills in the
 * fields and returns true, as if the user had accepted. Questions and errors go to the fake
 * notifier, whose answers must be set before the click that asks.
 */
#include "fakes/FakeNotifier.h"
#include "fakes/TestGlobals.h"
#include "windows/FAddPhoto.h"
#include "windows/FChoixKesto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The file closes when the function returns, so the bytes can be read back at once. A failed
// ASSERT leaves this helper but does not stop the test that called it.
void Ecrit(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The marker keeps a missing file apart from an empty one, which the deletion test depends on.
QByteArray Contenu(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// Reads column 1 from top to bottom as displayed, so the result also shows the sort order.
QStringList Noms(const QTreeWidget& liste)
{
    QStringList noms;
    for (int i = 0; i < liste.topLevelItemCount(); ++i)
        noms << liste.topLevelItem(i)->text(1);
    return noms;
}

// Leaves a margin below 255 because JPEG compression can shift a white pixel slightly.
bool Blanc(QColor c)
{
    return c.red() > 235 && c.green() > 235 && c.blue() > 235;
}

// A program folder whose catalogue holds factory photos 12 and 7 and personal photo 10000, and a
// line with id 50 in the personal list.
class ChoixKestoTest : public testing::Test
{
public:
    ChoixKestoTest()
    {
        // The members, catalogue included, are built before this body runs and before the kesto
        // folder exists, hence the explicit Charge() once the lists are written.
        ResetGlobals();
        QDir(dossier.path()).mkdir(u"kesto"_s);
        kesto = dossier.filePath(u"kesto"_s);
        Ecrit(kesto + u"/liste.txt"_s, "12;Zephyr;Alu;Nova;b\r\n7;Comete;Carbone;Astra;a\r\n");
        Ecrit(kesto + u"/listeperso.txt"_s, "10000;Maison;Alu;Nova;\r\n50;Egaree;;;\r\n");
        catalogue.Charge();
    }
    ~ChoixKestoTest() override { ResetGlobals(); }

    // Must stay declared before catalogue, whose initializer uses its path.
    QTemporaryDir dossier;
    QString kesto;
    TLstPhotoKesto catalogue{dossier.path()};
    TFakeNotifier notifier;
};

TEST_F(ChoixKestoTest, FactoryAndPersonalPhotosGoToTheirPagesAndOkTakesTheSelectedRow)
{
    TFrmChoixKesto choix(catalogue, notifier);
    // The id decides the page, not the list a line came from: Egaree has id 50 and stands in
    // listeperso.txt, yet it shows with the factory photos.
    EXPECT_EQ(Noms(choix.LvPhoto()), (QStringList{u"Zephyr"_s, u"Comete"_s, u"Egaree"_s}));
    EXPECT_EQ(Noms(choix.LvPhotoPerso()), QStringList{u"Maison"_s});
    EXPECT_EQ(choix.PageControl().tabText(0), u"Originale"_s);
    EXPECT_EQ(choix.PageControl().tabText(1), u"Perso"_s);
    EXPECT_EQ(choix.LvPhoto().headerItem()->text(2), u"Châssis"_s);

    // Nothing selected: the id given stays.
    choix.SetIdChoisi(0);
    QTest::mouseClick(&choix.BtOk(), Qt::LeftButton);
    EXPECT_EQ(choix.IdChoisi(), 0);
    EXPECT_EQ(choix.result(), QDialog::Accepted);

    choix.SetIdChoisi(12);
    EXPECT_EQ(choix.PageControl().currentIndex(), 0);
    EXPECT_EQ(choix.LvPhoto().currentItem()->text(1), u"Zephyr"_s);
    // Row 1 is Comete, so OK must return 7 and not the 12 set just before.
    choix.LvPhoto().setCurrentItem(choix.LvPhoto().topLevelItem(1));
    QTest::mouseClick(&choix.BtOk(), Qt::LeftButton);
    EXPECT_EQ(choix.IdChoisi(), 7);

    // The page shown decides: the personal row of photo 10000.
    choix.SetIdChoisi(10000);
    EXPECT_EQ(choix.PageControl().currentIndex(), 1);
    QTest::mouseClick(&choix.BtOk(), Qt::LeftButton);
    EXPECT_EQ(choix.IdChoisi(), 10000);
}

TEST_F(ChoixKestoTest, AColumnHeadingSortsDescendingFirstThenToggles)
{
    TFrmChoixKesto choix(catalogue, notifier);
    // The header needs its on-screen geometry before its sections can be clicked.
    choix.show();
    QHeaderView* entete = choix.LvPhoto().header();
    const auto clic = [entete](int colonne) {
        QTest::mouseClick(entete->viewport(), Qt::LeftButton, {},
                          QPoint(entete->sectionViewportPosition(colonne) + 5, 5));
    };
    clic(1);
    EXPECT_EQ(Noms(choix.LvPhoto()), (QStringList{u"Zephyr"_s, u"Egaree"_s, u"Comete"_s}));
    clic(1);
    EXPECT_EQ(Noms(choix.LvPhoto()), (QStringList{u"Comete"_s, u"Egaree"_s, u"Zephyr"_s}));
    // The "Photo" column by sort key, the switch shared by every column.
    clic(0);
    // The last field of a line is the key: b for Zephyr, a for Comete, empty for Egaree. This
    // third click sorts descending again, giving b, a, empty; descending ids would have put Egaree
    // (50) first.
    EXPECT_EQ(Noms(choix.LvPhoto()), (QStringList{u"Zephyr"_s, u"Comete"_s, u"Egaree"_s}));
}

TEST_F(ChoixKestoTest, AddingAPictureWithKeptRatioWritesPictureAndLineAndShowsAfterARestart)
{
    const QString source = dossier.filePath(u"voiture.jpg"_s);
    // At 4:3 this is narrower than the 136 by 83 target. Fitted to the height it becomes about 111
    // wide, leaving some 12 white columns on each side.
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(source, "JPG"));

    TFrmChoixKesto choix(catalogue, notifier);
    choix.ExecuteEntree = [&source](TFrmAddPhoto& dialogue) {
        EXPECT_TRUE(dialogue.CbRatio().isChecked());
        // Carbone is the chassis of factory photo 7, so the choices offered come from the
        // catalogue; findText gives -1 when the text is absent.
        EXPECT_GE(dialogue.CbChassis().findText(u"Carbone"_s), 0);
        // Replaces the file picker, so the click on the picture gets the prepared path without a
        // system dialog.
        dialogue.ChoisitFichier = [&source](QWidget*) { return source; };
        QTest::mouseClick(&dialogue.ImagePhoto(), Qt::LeftButton);
        QTest::keyClicks(&dialogue.EditNom(), u"Eclair"_s);
        return true;
    };
    QTest::mouseClick(&choix.BtAddPhoto(), Qt::LeftButton);
    EXPECT_TRUE(notifier.Affiches().empty());

    // The new id is one above the highest personal id, 10000. The list is written out again
    // without the line of id 50.
    EXPECT_EQ(Contenu(kesto + u"/listeperso.txt"_s), QByteArray("10000;Maison;Alu;Nova;\r\n"
                                                                "10001;Eclair;;;\r\n"));
    const QImage ecrite(kesto + u"/10001.jpg"_s);
    ASSERT_EQ(ecrite.size(), QSize(136, 83));
    // Columns 4 and 131 fall in the white side bands, and column 68 in the red middle.
    EXPECT_TRUE(Blanc(ecrite.pixelColor(4, 40)));
    EXPECT_FALSE(Blanc(ecrite.pixelColor(68, 40)));
    EXPECT_TRUE(Blanc(ecrite.pixelColor(131, 40)));
    EXPECT_EQ(choix.LvPhotoPerso().currentItem()->text(1), u"Eclair"_s);

    // A second catalogue reads the folder afresh, so the new photo can come from nowhere but the
    // disk.
    TLstPhotoKesto relu(dossier.path());
    relu.Charge();
    TFrmChoixKesto apres(relu, notifier);
    EXPECT_EQ(Noms(apres.LvPhotoPerso()), (QStringList{u"Maison"_s, u"Eclair"_s}));
}

TEST_F(ChoixKestoTest, AFirstPersonalPhotoGetsId10000)
{
    QFile::remove(kesto + u"/listeperso.txt"_s);
    // Loaded again because the fixture had already read the personal list that was just removed.
    catalogue.Charge();
    TFrmChoixKesto choix(catalogue, notifier);
    EXPECT_FALSE(choix.BtDelPhoto().isEnabled());
    choix.ExecuteEntree = [](TFrmAddPhoto& dialogue) {
        QTest::keyClicks(&dialogue.EditNom(), u"Premiere"_s);
        return true;
    };
    QTest::mouseClick(&choix.BtAddPhoto(), Qt::LeftButton);
    EXPECT_EQ(Contenu(kesto + u"/listeperso.txt"_s), QByteArray("10000;Premiere;;;\r\n"));
    // No picture was chosen in the dialog, yet a picture file is still written for the new id.
    EXPECT_TRUE(QFile::exists(kesto + u"/10000.jpg"_s));
    EXPECT_TRUE(choix.BtDelPhoto().isEnabled());
}

TEST_F(ChoixKestoTest, AnUnreadablePictureIsReportedAndTheCrossStays)
{
    const QString faux = dossier.filePath(u"faux.jpg"_s);
    Ecrit(faux, "not a picture");
    TFrmAddPhoto dialogue({}, {}, notifier);
    // The picture shown before any file is loaded, which a failed load has to leave in place.
    const QImage avant = dialogue.Image();
    dialogue.ChargeImage(faux);
    ASSERT_EQ(notifier.Affiches().size(), 1u);
    EXPECT_TRUE(notifier.Affiches()[0].texte.contains(u"faux.jpg"_s));
    EXPECT_EQ(dialogue.Image(), avant);
}

TEST_F(ChoixKestoTest, DeletingAsksFirstThenRemovesLineAndPicture)
{
    QImage image(136, 83, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(kesto + u"/10000.jpg"_s));
    TFrmChoixKesto choix(catalogue, notifier);
    choix.PageControl().setCurrentIndex(1);
    choix.LvPhotoPerso().setCurrentItem(choix.LvPhotoPerso().topLevelItem(0));

    // Refusing must leave the file and the row alone. The row also stays selected, so the second
    // click below needs no new selection.
    notifier.Repondre(TReponse::Non);
    QTest::mouseClick(&choix.BtDelPhoto(), Qt::LeftButton);
    ASSERT_EQ(notifier.Affiches().size(), 1u);
    EXPECT_EQ(notifier.Affiches()[0].genre, TFakeNotifier::TAffiche::Genre::Question);
    EXPECT_TRUE(QFile::exists(kesto + u"/10000.jpg"_s));
    EXPECT_EQ(choix.LvPhotoPerso().topLevelItemCount(), 1);

    notifier.Repondre(TReponse::Oui);
    QTest::mouseClick(&choix.BtDelPhoto(), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(kesto + u"/10000.jpg"_s));
    // The list file remains but is empty; a removed file would have read as "<missing>".
    EXPECT_EQ(Contenu(kesto + u"/listeperso.txt"_s), QByteArray(""));
    EXPECT_EQ(choix.LvPhotoPerso().topLevelItemCount(), 0);
    EXPECT_FALSE(choix.BtDelPhoto().isEnabled());
    EXPECT_FALSE(choix.BtModifPhoto().isEnabled());
}

TEST_F(ChoixKestoTest, ModifyingKeepsThePictureFileWhenThePictureIsUnchanged)
{
    QImage image(136, 83, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(kesto + u"/10000.jpg"_s));
    catalogue.Charge();
    // Raw bytes are compared instead of decoded pixels, so that a picture saved again can be
    // noticed even if it looks the same.
    const QByteArray avant = Contenu(kesto + u"/10000.jpg"_s);
    TFrmChoixKesto choix(catalogue, notifier);
    choix.LvPhotoPerso().setCurrentItem(choix.LvPhotoPerso().topLevelItem(0));
    choix.ExecuteEntree = [](TFrmAddPhoto& dialogue) {
        EXPECT_EQ(dialogue.EditNom().text(), u"Maison"_s);
        // The field arrives filled with the old name; setText replaces it, where typed keys would
        // be added to it.
        dialogue.EditNom().setText(u"Chalet"_s);
        return true;
    };
    QTest::mouseClick(&choix.BtModifPhoto(), Qt::LeftButton);
    EXPECT_EQ(Contenu(kesto + u"/listeperso.txt"_s), QByteArray("10000;Chalet;Alu;Nova;\r\n"));
    EXPECT_EQ(Contenu(kesto + u"/10000.jpg"_s), avant);
    EXPECT_EQ(Noms(choix.LvPhotoPerso()), QStringList{u"Chalet"_s});
}

} // namespace
