#pragma once

#include <QDialog>
#include <QImage>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TNotifier;

// The small dialog in which a personal car photo is entered: its name, chassis and make, and
// its picture read from a file and fitted into 136 x 83. It stores nothing itself; the chooser
// takes its fields when it closes with OK.
class TFrmAddPhoto : public QDialog
{
public:
    TFrmAddPhoto(const QStringList& chassis, const QStringList& marques, TNotifier& notifier,
                 QWidget* parent = nullptr);

    // The photo being modified.
    void Remplit(const QString& nom, const QString& chassis, const QString& marque,
                 const QImage& image);
    QString Nom() const;
    QString Chassis() const;
    QString Marque() const;
    const QImage& Image() const { return image_; }

    // Reads a JPEG or Windows bitmap file into the picture; a file that cannot be read is
    // reported and the picture stays as it was.
    void ChargeImage(const QString& fichier);
    // The picture file the user picks on a click on the picture; empty when they cancel.
    std::function<QString(QWidget* parent)> ChoisitFichier;

    QLineEdit& EditNom() const { return *editNom_; }
    QComboBox& CbChassis() const { return *cbChassis_; }
    QComboBox& CbMarque() const { return *cbMarque_; }
    QLabel& ImagePhoto() const { return *imagePhoto_; }
    QCheckBox& CbRatio() const { return *cbRatio_; }
    QPushButton& BtOk() const { return *btOk_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ApplyLanguage();
    void MontreImage();

    TNotifier& notifier_;
    QImage image_;
    QLineEdit* editNom_;
    QComboBox* cbChassis_;
    QComboBox* cbMarque_;
    QLabel* imagePhoto_;
    QCheckBox* cbRatio_;
    QLabel* lblNom_;
    QLabel* lblChassis_;
    QLabel* lblMarque_;
    QPushButton* btOk_;
    QPushButton* btCancel_;
};
