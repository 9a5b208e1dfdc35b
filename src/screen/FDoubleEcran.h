#pragma once

#include <QWidget>

class QLabel;
class QListWidget;
class QScreen;
class QTabWidget;
class QTableView;
class TGridModel;
class QStyledItemDelegate;
class TCachePhotos;
class TGridDelegate;
class TDoubleEcran;

// The public screen: a frameless window filling the monitor that is not the primary one, with
// the title and time on top, the pushed table on its "Série" page and the heat's running order
// on its "Course" page, drawn from the pushed state. It never takes the focus nor the
// activation from the organiser's window, and the keys that still reach it go to that window.
class TFrmDoubleEcran : public QWidget
{
    Q_OBJECT

public:
    // The state outlives the window.
    explicit TFrmDoubleEcran(TDoubleEcran& etat);
    ~TFrmDoubleEcran() override;

    // Fills the public monitor and shows there without being activated; stays hidden and
    // returns false when there is only one monitor.
    bool Montre();
    // The window that receives the keys typed here and the activation given here.
    void SetCibleTouches(QWidget* cible) { cibleTouches_ = cible; }
    // A public monitor is present.
    bool Disponible() const { return ecran_ != nullptr; }
    QScreen* Moniteur() const { return ecran_; }

    QLabel& LblTitre() const { return *lblTitre_; }
    QLabel& LblTemps() const { return *lblTemps_; }
    QTabWidget& PageControl() const { return *pageControl_; }
    QTableView& GrilleTable() const { return *grilleTable_; }
    QListWidget& LbOrdre() const { return *lbOrdre_; }
    QLabel& LblCoin() const { return *lblCoin_; }
    // The car photos of the heat's table and running order; they outlive the window. Null: none.
    void SetPhotos(TCachePhotos* photos);
    // The red flag's band, or the next heat's.
    QLabel& LblBandeau() const { return *lblBandeau_; }

signals:
    // A public monitor came or went; the window hid when its monitor went.
    void DisponibleChange(bool disponible);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreeZones();
    void ApplyLanguage();
    // The monitors present, less the one being unplugged.
    void SuitEcrans(QScreen* retire);
    void RemplitGrille();
    void MetEnPage();
    void AppliqueCouleurs();
    void RemplitOrdre();
    void MetOrdreEnPage();
    void MontreCoin();
    void MontreBandeau();

    TDoubleEcran& etat_;
    QScreen* ecran_ = nullptr;
    QWidget* cibleTouches_ = nullptr;
    QLabel* lblTitre_ = nullptr;
    QLabel* lblTemps_ = nullptr;
    QTabWidget* pageControl_ = nullptr;
    QTableView* grilleTable_ = nullptr;
    TGridModel* modele1_ = nullptr;
    QListWidget* lbOrdre_ = nullptr;
    QLabel* lblCoin_ = nullptr;
    TGridDelegate* delegueGrille_ = nullptr;
    QStyledItemDelegate* ligneOrdre_ = nullptr; // draws the running order's lines
    QLabel* lblBandeau_ = nullptr;
    bool filtreInstalle_ = false;
};
