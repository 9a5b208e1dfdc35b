#pragma once

#include "devices/UWiimoteConfig.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class QSplitter;
class QTimer;
class QToolButton;
class TWiimote;

// The connection light: a Wiimote's row of four LEDs, lit blue while it is connected.
class TVoyantWiimote : public QWidget
{
public:
    explicit TVoyantWiimote(QWidget* parent);

    bool Allume() const { return allume_; }
    void SetAllume(bool allume);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool allume_ = false;
};

// The Wiimote configuration: the size bounds that tell the four cars apart, on a bar of four
// coloured panels, and the detection band, on a preview of the camera's dots. The Wiimote is
// connected once when the window shows and released when it closes, so that a failed
// connection warns once; its LEDs light when its set-up is done. Ok keeps the working bounds
// and band for Bornes() and LimitY().
class TFrmWiimoteConfig : public QDialog
{
public:
    TFrmWiimoteConfig(TWiimote& wiimote, const TBornes& bornes, int limitY,
                      QWidget* parent = nullptr);
    ~TFrmWiimoteConfig() override;

    const TBornes& Bornes() const { return config_.Bornes(); }
    int LimitY() const { return config_.LimitY(); }

    QLabel& Apercu() const { return *apercu_; }
    QLabel& LblEtat() const { return *lblEtat_; }
    TVoyantWiimote& Voyant() const { return *voyant_; }
    QLabel& Taille(int slot) const { return *tailles_.at(static_cast<std::size_t>(slot)); }
    QLabel& Voiture(int lane) const { return *voitures_.at(static_cast<std::size_t>(lane)); }
    QSplitter& Barre() const { return *barre_; }
    QToolButton& BtLimitYPlus() const { return *btPlus_; }
    QToolButton& BtLimitYMoins() const { return *btMoins_; }
    QPushButton& BtReactiver() const { return *btReactiver_; }
    QPushButton& BtOk() const { return *btOk_; }
    QPushButton& BtAnnuler() const { return *btAnnuler_; }

    // One refresh of the preview (the 75 ms timer).
    void TimerTimer();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ApplyLanguage();
    void MontreApercu();
    void PlaceBarre();
    void BarreDeplacee();

    TWiimote& wiimote_;
    TWiimoteConfig config_;
    bool connectee_ = false;
    QLabel* apercu_ = nullptr;
    QLabel* lblZone_ = nullptr;
    QLabel* lblEtat_ = nullptr;
    TVoyantWiimote* voyant_ = nullptr;
    QLabel* lblTaille_ = nullptr;
    QLabel* lblVoitures_ = nullptr;
    std::array<QLabel*, 2> libellesTaille_{};
    std::array<QLabel*, 2> tailles_{};
    std::array<QLabel*, 4> voitures_{};
    std::array<QLabel*, 4> panneaux_{};
    QSplitter* barre_ = nullptr;
    QToolButton* btPlus_ = nullptr;
    QToolButton* btMoins_ = nullptr;
    QPushButton* btReactiver_ = nullptr;
    QPushButton* btOk_ = nullptr;
    QPushButton* btAnnuler_ = nullptr;
    QTimer* timer_ = nullptr;
    bool placement_ = false;
};
