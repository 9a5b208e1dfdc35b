#pragma once

#include "heat/UAlertesManche.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class TDocument;
class THeatSession;
struct THeatView;

// The heat window's panel of the laps to check: the flags of the lap audit and of the sources
// that disagree, the chosen one mended (once the heat is over) or set aside. Hidden while there
// is none.
class TPanneauAudit : public QWidget
{
public:
    TPanneauAudit(TDocument& document, THeatSession& session, QWidget* parent);

    QListWidget& Liste() const { return *liste_; }
    QPushButton& BtCorrige() const { return *btCorrige_; }
    QPushButton& BtEcarte() const { return *btEcarte_; }

    // The flags of the round as it stands; the chosen one stays chosen.
    void Actualise(const THeatView& vue);
    // What the buttons can do now.
    void AppliqueEtat();
    // Every flag is drawn again at the next update (a new round, another language).
    void Oublie() { alertes_.Oublie(); }
    void Traduit();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The list as high as its rows.
    void AjusteHauteur();
    const TAlerteManche* Choisie() const;
    void Corrige();
    void Ecarte();

    TDocument& document_;
    THeatSession& session_;
    QLabel* titre_ = nullptr;
    QListWidget* liste_ = nullptr;
    QPushButton* btCorrige_ = nullptr;
    QPushButton* btEcarte_ = nullptr;
    TSuiviAlertes alertes_;
};
