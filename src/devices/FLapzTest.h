#pragma once

#include "devices/ULapzTest.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

// The transponder check before a heat: one row per lane of the round, ticked and lit when its
// transponder is seen. Ok, Enter, Escape and the close box all stop the receiver and give the
// link's passages back.
class TFrmLapzTest : public QDialog
{
public:
    TFrmLapzTest(TPassageSource& lapZ, const TClock& clock, TSoundPlayer& sound,
                 const TManche& manche, const TLstPilotes& pilotes, QWidget* parent = nullptr);
    ~TFrmLapzTest() override;

    QTableWidget& Grid() const { return *grid_; }
    QLabel& LblID() const { return *lblId_; }
    // Why no passage can come: a failed start or a lost link; hidden otherwise.
    QLabel& LblErreur() const { return *lblErreur_; }
    QPushButton& BtOk() const { return *btOk_; }
    const TLapzTest& Test() const { return test_; }

    // The 500 ms repaint, so that a light-up ends.
    void TimerAffTimer() { Redessine(); }
    void done(int result) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void ApplyLanguage();
    void Redessine();

    TLapzTest test_;
    QTableWidget* grid_ = nullptr;
    QLabel* lblId_ = nullptr;
    QLabel* lblErreur_ = nullptr;
    QPushButton* btOk_ = nullptr;
    QTimer* timerAff_ = nullptr;
};
