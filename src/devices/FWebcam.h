#pragma once

#include "devices/UWebcam.h"

#include <QWidget>

#include <functional>

class QCamera;
class QLabel;
class QPushButton;
class QSlider;
class TClock;

// The webcam window: the live picture with the motion analysis drawn over it, the picture of the
// last zone event, the sensitivity, the reference reset and the camera's own settings. It opens
// the capture device when created and closes it when destroyed.
class TFrmWebCam : public QWidget
{
public:
    // The source and the clock outlive the window.
    TFrmWebCam(TFrameSource& source, const TClock& clock, QWidget* parent = nullptr);
    ~TFrmWebCam() override;

    // Called with 0 once for each separate region at the start of a burst of movement.
    void SetOnZone(std::function<void(int)> handler);
    const TWebcamAnalyse& Analyse() const { return webcam_.Analyse(); }

    QLabel& Image1() const { return *image1_; }
    QLabel& ImageZone() const { return *imageZone_; }
    QSlider& DetectLevel() const { return *detectLevel_; }
    QPushButton& BtInitBackBitmap() const { return *btInitBackBitmap_; }
    // "Regler la webcam": hidden when the camera offers no setting.
    QPushButton& BtReglage() const { return *btReglage_; }
    // Says when no picture can come: no camera, or one that did not open.
    QLabel& LblEtat() const { return *lblEtat_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void ApplyLanguage();
    void Redessine();
    void ReglageWebcam();

    TFrameSource& source_;
    TWebcam webcam_;
    QLabel* image1_ = nullptr;
    QLabel* imageZone_ = nullptr;
    QSlider* detectLevel_ = nullptr;
    QLabel* lblSensibilite_ = nullptr;
    QPushButton* btInitBackBitmap_ = nullptr;
    QPushButton* btReglage_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* lblEtat_ = nullptr;
    bool imageRecue_ = false;
};

// The settings a camera offers through Qt: exposure compensation, automatic or fixed white
// balance with its colour temperature, zoom. False when it offers none of them.
bool WebcamHasSettings(const QCamera& camera);
