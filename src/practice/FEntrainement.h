#pragma once

#include "practice/UTraining.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TPassageSource;
class TPriseSource;

// The list view's corner cell: the columns' caption at its top right, the rows' at its bottom
// left, a diagonal between them.
class TCoinListe : public QWidget
{
public:
    explicit TCoinListe(QWidget* parent);

    void SetTextes(const QString& colonnes, const QString& lignes);
    const QLabel& Colonnes() const { return *lblColonnes_; }
    const QLabel& Lignes() const { return *lblLignes_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* lblColonnes_;
    QLabel* lblLignes_;
};

// Free practice with LapZ transponders: the public view (the car that just passed in large
// letters beside a small table), the list view and the chronological view. It takes the LapZ
// link's passages while open and hands the link back stopped when closed; digit and letter keys
// stand in for transponders.
class TFrmEntrainement : public QDialog
{
public:
    // The clock, the sound player and the link (null when the program has no LapZ receiver in
    // use) outlive the window; nomDe gives the pilot name of a transponder.
    TFrmEntrainement(const TClock& clock, TSoundPlayer& sound, TPassageSource* lapZ,
                     std::function<QString(int id)> nomDe, QWidget* parent = nullptr);
    ~TFrmEntrainement() override;

    const TTraining& Training() const { return training_; }
    TTraining::TVue Vue() const { return vue_; }
    QTableWidget& GridTrain() const { return *grid_; }
    QWidget& PanelStandard() const { return *panel_; }
    QLabel& LblNom() const { return *lblNom_; }
    QLabel& LblTemps() const { return *lblTemps_; }
    // Says that no car has passed yet, until one does.
    QLabel& LblAttente() const { return *lblAttente_; }
    QRadioButton& RbModePublic() const { return *rbPublic_; }
    QRadioButton& RbModeChrono() const { return *rbChrono_; }
    QRadioButton& RbModeListe() const { return *rbListe_; }
    QPushButton& BtTermine() const { return *btTermine_; }

    void Passage(int id);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ApplyLanguage();
    void ChoisitVue(TTraining::TVue vue);
    void Redessine();
    void AjusteLargeurPublique();
    void Colore(int col, int row) const;

    TTraining training_;
    std::unique_ptr<TPriseSource> lapZ_;
    TTraining::TVue vue_ = TTraining::TVue::Public;
    QTableWidget* grid_ = nullptr;
    QWidget* panel_ = nullptr;
    QLabel* lblNom_ = nullptr;
    QLabel* lblTemps_ = nullptr;
    QLabel* lblAttente_ = nullptr;
    QRadioButton* rbPublic_ = nullptr;
    QRadioButton* rbChrono_ = nullptr;
    QRadioButton* rbListe_ = nullptr;
    QPushButton* btTermine_ = nullptr;
};
