#pragma once

#include "screen/URotation.h"

#include <QObject>

#include <memory>

class QAction;
class QMenu;
class QTimer;
class QWidget;
class TDockPanel;
class TDocument;
class TDoubleEcran;
class TEcranManche;
class TFrmDoubleEcran;
class THeatSession;
class TEnchainement;
struct TCibleDock;

// The main window's hold on the public screen: the screen and its window, the heat fed to it,
// its two menu entries and its cycle through the series, rounds and standings of the category
// whose series were selected last.
class TPilotageEcran : public QObject
{
    Q_OBJECT

public:
    struct TCommandes
    {
        QMenu& menu;
        QAction& affiche; // the public screen's entry of the toolbar
        QAction& serie;   // the table page
        QAction& course;  // the running order page
    };

    // Keys typed on the screen's window go to cibleTouches (the main window).
    TPilotageEcran(TDocument& document, TDockPanel& dock, const TCommandes& commandes,
                   QWidget& cibleTouches, QObject* parent = nullptr);
    ~TPilotageEcran() override;

    TDoubleEcran& Ecran() const { return *ecran_; }
    TFrmDoubleEcran& Fenetre() const { return *fenetre_; }
    QTimer& Timer() const { return *timer_; }
    const TRotation& Rotation() const { return rotation_; }

    void SetSession(THeatSession* session);
    // The heats in sequence, whose next heat the screen's band shows; null for none.
    void SetEnchainement(const TEnchainement* enchainement);
    // A menu entry ticked or cleared.
    void Coche(int page, bool coche);
    // The menu entries as the screen stands.
    void Update();
    // One beat of the cycle: the next page of the category.
    void Pas();
    // The tree's selection: series of a category start the cycle, anything else stops it.
    void Selection(const TCibleDock& cible);

private:
    TDocument& document_;
    TDockPanel& dock_;
    TCommandes commandes_;
    THeatSession* session_ = nullptr;
    const TEnchainement* enchainement_ = nullptr;
    std::unique_ptr<TDoubleEcran> ecran_;
    std::unique_ptr<TFrmDoubleEcran> fenetre_;
    std::unique_ptr<TEcranManche> manche_;
    QTimer* timer_ = nullptr;
    TRotation rotation_;
};
