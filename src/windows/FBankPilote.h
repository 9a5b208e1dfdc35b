#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;
class TLstPilotes;
class TNotifier;

// The pilots of the bank, all their fields in one table, in name order. A pilot is deleted from
// the bank after a question; the bank file is written when the program ends.
class TFrmBankPilote : public QDialog
{
public:
    TFrmBankPilote(TLstPilotes& bank, TNotifier& notifier, QWidget* parent = nullptr);

    QTableWidget& Grid() const { return *grid_; }
    QPushButton& BtDelPilote() const { return *btDelPilote_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Remplit();
    void ApplyLanguage();
    void BtDelPiloteClick();

    TLstPilotes& bank_;
    TNotifier& notifier_;
    QTableWidget* grid_;
    QPushButton* btDelPilote_;
    QPushButton* btOk_;
};
