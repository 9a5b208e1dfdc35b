/*
 * Shows the webcam picture and the motion analysis made from it, and lets the user adjust both the
 * analysis and the camera. Pictures go from the source to webcam_, which analyses them and calls
 * OnFrameAnalysed; Redessine then copies the two resulting images to the labels. The slider and
 * the reset button act on the analysis held by webcam_, while ReglageWebcam opens a separate
 * dialog that writes straight to the QCamera. Until a first picture arrives, a text laid over the
 * empty image tells what is being waited for.
 */
#include "devices/FWebcam.h"

#include "support/ULang.h"

#include <QCamera>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Ends of the sensitivity slider. Keys and clicks move it by 10, but dragging can stop on a value
// between, such as 37.
constexpr int ToleranceMin = 10;
constexpr int ToleranceMax = 60;
// Exposure compensation in steps of half an EV, from -2 to +2 EV.
constexpr int ExpositionPas = 2;
// The slider counts half EVs, so it runs from -4 to 4.
constexpr int ExpositionMax = 2 * ExpositionPas;

bool ReglageExposition(const QCamera& camera)
{
    return camera.supportedFeatures().testFlag(QCamera::Feature::ExposureCompensation);
}

// The dialog offers both the automatic mode and a chosen temperature, so a camera lacking either
// one gets no white balance rows.
bool ReglageBalance(const QCamera& camera)
{
    return camera.isWhiteBalanceModeSupported(QCamera::WhiteBalanceAuto) &&
           camera.isWhiteBalanceModeSupported(QCamera::WhiteBalanceManual) &&
           camera.supportedFeatures().testFlag(QCamera::Feature::ColorTemperature);
}

// Equal limits mean a fixed zoom, which would give a slider with nowhere to go.
bool ReglageZoom(const QCamera& camera)
{
    return camera.maximumZoomFactor() > camera.minimumZoomFactor();
}

// A new QPixmap has undefined contents until it is filled.
QPixmap Vide(QSize taille)
{
    QPixmap image(taille);
    image.fill(Qt::darkGray);
    return image;
}

} // namespace

// These are the same three tests that ReglageWebcam makes for its rows, so the button shows only
// when the dialog would have something in it. A setting added there needs its test here too.
bool WebcamHasSettings(const QCamera& camera)
{
    return ReglageExposition(camera) || ReglageBalance(camera) || ReglageZoom(camera);
}

TFrmWebCam::TFrmWebCam(TFrameSource& source, const TClock& clock, QWidget* parent)
    : QWidget(parent)
    , source_(source)
    , webcam_(source, clock)
{
    setWindowTitle(u"Webcam"_s);
    auto* grille = new QGridLayout(this);
    image1_ = new QLabel(this);
    image1_->setFixedSize(TWebcamAnalyse::Largeur, TWebcamAnalyse::Hauteur);
    image1_->setPixmap(Vide(image1_->size()));
    grille->addWidget(image1_, 0, 0, 6, 1, Qt::AlignLeft | Qt::AlignTop);
    imageZone_ = new QLabel(this);
    imageZone_->setFixedSize(TWebcamAnalyse::ZoneLargeur, TWebcamAnalyse::ZoneHauteur);
    imageZone_->setPixmap(QPixmap::fromImage(webcam_.Analyse().ImageZone()));
    grille->addWidget(imageZone_, 0, 1);
    lblSensibilite_ = new QLabel(this);
    grille->addWidget(lblSensibilite_, 1, 1);
    detectLevel_ = new QSlider(Qt::Horizontal, this);
    detectLevel_->setRange(ToleranceMin, ToleranceMax);
    detectLevel_->setSingleStep(ToleranceMin);
    detectLevel_->setPageStep(ToleranceMin);
    detectLevel_->setTickInterval(ToleranceMin);
    detectLevel_->setTickPosition(QSlider::TicksBelow);
    // Set before valueChanged is connected below, so showing the current tolerance does not write
    // it back to the analysis.
    detectLevel_->setValue(webcam_.Analyse().Tolerance());
    grille->addWidget(detectLevel_, 2, 1);
    btInitBackBitmap_ = new QPushButton(this);
    grille->addWidget(btInitBackBitmap_, 3, 1);
    btReglage_ = new QPushButton(this);
    grille->addWidget(btReglage_, 4, 1);
    // Over the empty picture, where the organiser looks for it.
    lblEtat_ = new QLabel(this);
    lblEtat_->setWordWrap(true);
    lblEtat_->setAlignment(Qt::AlignCenter);
    lblEtat_->setFixedWidth(TWebcamAnalyse::Largeur - 32);
    lblEtat_->setStyleSheet(u"color: white; font-weight: bold;"_s);
    // Same cells as image1_. The label is created later, so it is stacked above the picture.
    grille->addWidget(lblEtat_, 0, 0, 6, 1, Qt::AlignCenter);
    label2_ = new QLabel(this);
    label2_->setWordWrap(true);
    grille->addWidget(label2_, 6, 0, 1, 2);
    grille->setColumnStretch(2, 1);
    grille->setRowStretch(7, 1);

    connect(detectLevel_, &QSlider::valueChanged, this,
            [this](int valeur) { webcam_.Analyse().SetTolerance(valeur); });
    connect(btInitBackBitmap_, &QPushButton::clicked, this,
            [this] { webcam_.Analyse().ResetReference(); });
    connect(btReglage_, &QPushButton::clicked, this, &TFrmWebCam::ReglageWebcam);
    webcam_.OnFrameAnalysed = [this] { Redessine(); };
    const QCamera* camera = source_.Camera();
    // Decided once, when the window is created; without a camera the button is hidden.
    btReglage_->setVisible(camera != nullptr && WebcamHasSettings(*camera));
    ApplyLanguage();
}

// webcam_ is destroyed after this body, so both callbacks are removed first: the one from the
// constructor holds this window, and the zone handler may hold objects of the caller.
TFrmWebCam::~TFrmWebCam()
{
    webcam_.OnFrameAnalysed = nullptr;
    webcam_.Analyse().OnZone = nullptr;
}

// The handler is stored in the analysis itself, in place of any earlier one, and lasts until the
// window is destroyed.
void TFrmWebCam::SetOnZone(std::function<void(int)> handler)
{
    webcam_.Analyse().OnZone = std::move(handler);
}

void TFrmWebCam::ApplyLanguage()
{
    const TLang& lang = Lang();
    setWindowTitle(lang.Texte(13503, u"Webcam"_s));
    lblSensibilite_->setText(lang.Texte(6010, u"Sensibilité"_s));
    btInitBackBitmap_->setText(lang.Texte(6011, u"Réinitialiser image de référence"_s));
    btReglage_->setText(lang.Texte(6012, u"Régler la webcam"_s));
    label2_->setText(lang.Texte(
        6013,
        u"Placer la webcam à la verticale de la piste, afin que le logiciel détecte le passage de la kesto"_s));
    // Once a picture has come the label is hidden for good and its text no longer matters. Before
    // that, an empty device list is told apart from a camera that has sent nothing yet.
    if (!imageRecue_)
        lblEtat_->setText(source_.DeviceList().isEmpty()
                              ? lang.Texte(6014, u"Aucune webcam n'est branchée."_s)
                              : lang.Texte(6015, u"En attente des images de la webcam..."_s));
}

void TFrmWebCam::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ApplyLanguage();
}

void TFrmWebCam::Redessine()
{
    const TWebcamAnalyse& analyse = webcam_.Analyse();
    // The first picture removes the waiting text; the flag also stops ApplyLanguage from writing
    // it again.
    if (!imageRecue_) {
        imageRecue_ = true;
        lblEtat_->hide();
    }
    image1_->setPixmap(QPixmap::fromImage(analyse.Image()));
    imageZone_->setPixmap(QPixmap::fromImage(analyse.ImageZone()));
}

// Builds only the rows the camera supports, each starting from the camera's present value. A
// change is applied at once, so there is nothing to confirm or cancel. The connections use the
// camera as their context and end with it.
void TFrmWebCam::ReglageWebcam()
{
    QCamera* camera = source_.Camera();
    if (camera == nullptr)
        return;
    const TLang& lang = Lang();
    // Not modal: the picture goes on moving while the settings are changed.
    auto* fenetre = new QDialog(this);
    // The dialog deletes itself when closed; otherwise each opening would leave one more child in
    // this window.
    fenetre->setAttribute(Qt::WA_DeleteOnClose);
    QDialog& dialogue = *fenetre;
    dialogue.setWindowTitle(lang.Texte(6012, u"Régler la webcam"_s));
    auto* formulaire = new QFormLayout(&dialogue);
    if (ReglageExposition(*camera)) {
        auto* exposition = new QSlider(Qt::Horizontal, &dialogue);
        exposition->setRange(-ExpositionMax, ExpositionMax);
        // Rounded to the nearest half EV: 1.5 EV gives 3, and 0.33 EV gives 0.66, shown as 1.
        exposition->setValue(
            static_cast<int>(std::lround(camera->exposureCompensation() * ExpositionPas)));
        // The cast keeps the halves: 3 becomes 1.5 EV, where a division of integers would give 1.
        connect(exposition, &QSlider::valueChanged, camera, [camera](int valeur) {
            camera->setExposureCompensation(static_cast<float>(valeur) / ExpositionPas);
        });
        formulaire->addRow(lang.Texte(6016, u"Compensation d'exposition"_s), exposition);
    }
    if (ReglageBalance(*camera)) {
        auto* automatique = new QCheckBox(&dialogue);
        automatique->setChecked(camera->whiteBalanceMode() == QCamera::WhiteBalanceAuto);
        auto* temperature = new QSpinBox(&dialogue);
        temperature->setRange(2000, 10000);
        temperature->setSingleStep(100);
        temperature->setSuffix(u" K"_s);
        // Qt gives 0 when no temperature is set, which the range would turn into 2000, so 5600 K
        // is shown instead. The camera is not touched, as valueChanged is connected further down.
        temperature->setValue(camera->colorTemperature() > 0 ? camera->colorTemperature() : 5600);
        temperature->setEnabled(!automatique->isChecked());
        // Leaving automatic needs no mode change here: in Qt, setting a temperature above 0
        // switches to manual, and the spin box cannot go below 2000.
        connect(automatique, &QCheckBox::toggled, camera, [camera, temperature](bool on) {
            temperature->setEnabled(!on);
            if (on)
                camera->setWhiteBalanceMode(QCamera::WhiteBalanceAuto);
            else
                camera->setColorTemperature(temperature->value());
        });
        connect(temperature, &QSpinBox::valueChanged, camera,
                [camera](int kelvins) { camera->setColorTemperature(kelvins); });
        formulaire->addRow(lang.Texte(6017, u"Balance des blancs automatique"_s), automatique);
        formulaire->addRow(lang.Texte(6018, u"Température de couleur"_s), temperature);
    }
    if (ReglageZoom(*camera)) {
        auto* zoom = new QSlider(Qt::Horizontal, &dialogue);
        // The slider counts tenths: a zoom from 1.0 to 4.0 gives 10 to 40, and position 25 asks
        // for 2.5. Finer steps are cut off, so 1.25 shows as 12.
        zoom->setRange(static_cast<int>(camera->minimumZoomFactor() * 10),
                       static_cast<int>(camera->maximumZoomFactor() * 10));
        zoom->setValue(static_cast<int>(camera->zoomFactor() * 10));
        connect(zoom, &QSlider::valueChanged, camera,
                [camera](int dixiemes) { camera->setZoomFactor(dixiemes / 10.0F); });
        formulaire->addRow(lang.Texte(6019, u"Zoom"_s), zoom);
    }
    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Close, &dialogue);
    // Close has the reject role in Qt, so it arrives as rejected, not accepted.
    connect(boutons, &QDialogButtonBox::rejected, &dialogue, &QDialog::reject);
    formulaire->addRow(boutons);
    // Returns at once, with the dialog still open: the handlers above therefore capture pointers
    // by value and no local by reference.
    dialogue.show();
}
