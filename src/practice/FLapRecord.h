#pragma once

#include "practice/ULapRecord.h"

#include <QDialog>
#include <QLabel>
#include <QTimer>

class QCheckBox;
class QListWidget;
class QPushButton;
class TClock;
class TFrameSource;
class TFrmWebCam;

// Figures drawn as large as their label lets them be: the longer of the model (the widest text
// they show) and their text fills the width, their line at most part percent of the height.
class TChiffres : public QLabel
{
public:
    TChiffres(const QString& modele, int part, QWidget* parent);

    void setText(const QString& texte);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Ajuste();

    QString modele_;
    int part_;
};

// The lap record with the webcam: one car at a time, every zone event under the camera closes a
// lap. It shows the last and best lap, the running lap, the lap count and the time since the
// first event, says each lap time aloud and plays "bestlap" on a new best.
class TFrmLapRecord : public QDialog
{
public:
    // The frame source, the clock and the word output outlive the window; the word files are
    // looked for under soundFolder.
    TFrmLapRecord(TFrameSource& source, const TClock& clock, TWordOut& words,
                  const QString& soundFolder, QWidget* parent = nullptr);
    ~TFrmLapRecord() override;

    const TWebcamLapRecord& Record() const { return record_; }
    TFrmWebCam& FrmWebCam() const { return *webcam_; }
    QLabel& LblBestLap() const { return *lblBestLap_; }
    QLabel& LblLastLap() const { return *lblLastLap_; }
    QLabel& LblTour() const { return *lblTour_; }
    QLabel& LblNbTour() const { return *lblNbTour_; }
    QLabel& LblDuree() const { return *lblDuree_; }
    QListWidget& LbTpsParTour() const { return *lbTpsParTour_; }
    QCheckBox& CbAnnonce() const { return *cbAnnonce_; }
    QPushButton& BtReinitialiser() const { return *btReinitialiser_; }
    QTimer& TimerTour() { return timerTour_; }

    // A zone event of the webcam.
    void Zone();
    // The 100 ms refresh of the running lap and the duration.
    void TimerTourTimer();

protected:
    void changeEvent(QEvent* event) override;

private:
    void ApplyLanguage();
    void Reset();
    void Dit(const QStringList& mots);

    TWebcamLapRecord record_;
    TAnnonceur annonceur_;
    QString soundFolder_;
    QTimer timerTour_;
    TFrmWebCam* webcam_ = nullptr;
    QLabel* titreBest_ = nullptr;
    QLabel* titreLast_ = nullptr;
    QLabel* titreTours_ = nullptr;
    QLabel* titreEnCours_ = nullptr;
    QLabel* titreNbTour_ = nullptr;
    QLabel* titreDuree_ = nullptr;
    TChiffres* lblBestLap_ = nullptr;
    TChiffres* lblLastLap_ = nullptr;
    TChiffres* lblTour_ = nullptr;
    TChiffres* lblNbTour_ = nullptr;
    TChiffres* lblDuree_ = nullptr;
    QListWidget* lbTpsParTour_ = nullptr;
    QCheckBox* cbAnnonce_ = nullptr;
    QPushButton* btReinitialiser_ = nullptr;
};
