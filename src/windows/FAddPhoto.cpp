/*
 * Runs a dialog that edits a name, two free-text choices and a picture. Remplit puts in the
 * starting values, and the caller reads the texts back through Nom, Chassis and Marque. A click on
 * the picture passes through eventFilter to ChoisitFichier, and the chosen file goes to
 * ChargeImage, which decodes and fits it. image_ holds the picture and the label only mirrors it,
 * so a change to image_ must be followed by MontreImage.
 */
#include "windows/FAddPhoto.h"

#include "support/Notifier_.h"
#include "support/ULang.h"
#include "windows/UPhotoKesto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The insert policy governs only entries the user adds, so the initial ones are sorted here. The
// sort is case-sensitive: "Zeta" comes before "alpha".
QComboBox* ComboTrie(const QStringList& entrees, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::InsertAlphabetically);
    QStringList triees = entrees;
    triees.sort(Qt::CaseSensitive);
    combo->addItems(triees);
    // Filling an empty combo box selects its first entry; this clears it so that the field starts
    // blank.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    return combo;
}

// Cancelling gives an empty string, which eventFilter takes as no change.
QString DialogueImage(QWidget* parent)
{
    return QFileDialog::getOpenFileName(
        parent, QString(), QString(),
        u"Tous (*.jpg *.jpeg *.bmp);;Fichier image JPEG (*.jpg);;Fichier image JPEG (*.jpeg);;"
        u"Bitmaps (*.bmp)"_s,
        nullptr, QFileDialog::DontUseNativeDialog);
}

} // namespace

// ChoisitFichier starts as the file dialog but is a replaceable callable, and eventFilter tests it
// before calling.
TFrmAddPhoto::TFrmAddPhoto(const QStringList& chassis, const QStringList& marques,
                           TNotifier& notifier, QWidget* parent)
    : QDialog(parent)
    , ChoisitFichier(&DialogueImage)
    , notifier_(notifier)
    , image_(ImageSansPhoto())
{
    setWindowTitle(u"Ajout photo perso"_s);
    editNom_ = new QLineEdit(this);
    cbChassis_ = ComboTrie(chassis, this);
    cbMarque_ = ComboTrie(marques, this);
    imagePhoto_ = new QLabel(this);
    imagePhoto_->setFixedSize(TaillePhoto);
    imagePhoto_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the dialog watches the label's events instead.
    imagePhoto_->installEventFilter(this);
    cbRatio_ = new QCheckBox(u"conserver ratio"_s, this);
    cbRatio_->setChecked(true);
    lblNom_ = new QLabel(u"Nom"_s, this);
    lblChassis_ = new QLabel(u"Châssis"_s, this);
    lblMarque_ = new QLabel(u"Marque"_s, this);
    btOk_ = new QPushButton(u"OK"_s, this);
    btOk_->setDefault(true);
    btCancel_ = new QPushButton(u"Annuler"_s, this);
    connect(btOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* grille = new QGridLayout(this);
    grille->addWidget(lblNom_, 0, 0);
    grille->addWidget(editNom_, 0, 1);
    grille->addWidget(lblChassis_, 1, 0);
    grille->addWidget(cbChassis_, 1, 1);
    grille->addWidget(lblMarque_, 2, 0);
    grille->addWidget(cbMarque_, 2, 1);
    grille->addWidget(imagePhoto_, 0, 2, 3, 1);
    grille->addWidget(cbRatio_, 3, 2);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btOk_);
    boutons->addWidget(btCancel_);
    grille->addLayout(boutons, 4, 0, 1, 3);
    // These two come last because they write to the widgets created above.
    MontreImage();
    ApplyLanguage();
}

// The texts need not be in the lists, as setEditText accepts any value. A null image becomes the
// placeholder; any other is kept as given, without the fitting that ChargeImage applies.
void TFrmAddPhoto::Remplit(const QString& nom, const QString& chassis, const QString& marque,
                           const QImage& image)
{
    editNom_->setText(nom);
    cbChassis_->setEditText(chassis);
    cbMarque_->setEditText(marque);
    image_ = image.isNull() ? ImageSansPhoto() : image;
    MontreImage();
}

QString TFrmAddPhoto::Nom() const
{
    return editNom_->text();
}

// For an editable combo box currentText is the text in the field, so a typed value that is not in
// the list is returned too.
QString TFrmAddPhoto::Chassis() const
{
    return cbChassis_->currentText();
}

QString TFrmAddPhoto::Marque() const
{
    return cbMarque_->currentText();
}

void TFrmAddPhoto::ChargeImage(const QString& fichier)
{
    const QString extension = QFileInfo(fichier).suffix().toLower();
    // The suffix is compared in lower case, so "PHOTO.BMP" is read as BMP; any other suffix is
    // announced to the reader as JPG.
    const QByteArray format = extension == u"bmp"_s ? "BMP" : "JPG";
    QImageReader lecteur(fichier, format);
    const QImage source = lecteur.read();
    // A failed read leaves before image_ is touched, so the previous picture stays and the
    // notifier receives the path and the reason.
    if (source.isNull()) {
        notifier_.Erreur(u"%1: %2"_s.arg(fichier, lecteur.errorString()));
        return;
    }
    // The ratio box is read only at this moment: ticking it later does not refit the picture
    // already loaded.
    image_ = ::ImagePhoto(source, cbRatio_->isChecked());
    MontreImage();
}

void TFrmAddPhoto::MontreImage()
{
    imagePhoto_->setPixmap(QPixmap::fromImage(image_));
}

bool TFrmAddPhoto::eventFilter(QObject* watched, QEvent* event)
{
    // The release of any mouse button counts, and the event is consumed even when the choice is
    // cancelled. With an empty ChoisitFichier it goes to the base class.
    if (watched == imagePhoto_ && event->type() == QEvent::MouseButtonRelease && ChoisitFichier) {
        const QString fichier = ChoisitFichier(this);
        if (!fichier.isEmpty())
            ChargeImage(fichier);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmAddPhoto::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // An open dialog is retranslated in place; the name, the combo box texts and the picture are
    // not touched.
    if (event->type() == QEvent::LanguageChange)
        ApplyLanguage();
}

void TFrmAddPhoto::ApplyLanguage()
{
    setWindowTitle(Lang().Texte(10008, u"Ajout photo perso"_s));
    lblNom_->setText(Lang().Texte(10002, u"Nom"_s));
    lblChassis_->setText(Lang().Texte(10003, u"Châssis"_s));
    lblMarque_->setText(Lang().Texte(10004, u"Marque"_s));
    cbRatio_->setText(Lang().Texte(10009, u"conserver ratio"_s));
    btOk_->setText(Lang().Texte(11, u"OK"_s));
    btCancel_->setText(Lang().Texte(12, u"Annuler"_s));
}
