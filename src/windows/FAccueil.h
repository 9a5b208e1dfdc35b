#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QCommandLinkButton;
class QLabel;
class QVBoxLayout;

// The welcome page, shown while no race is open: open a recent race, start a new one, open
// the demonstration race, read the guide. Its buttons trigger the main window's actions, whose
// state (disabled during a heat) they follow.
class TFrmAccueil : public QWidget
{
public:
    struct TCommandes
    {
        QAction* nouvelle = nullptr;
        QAction* ouvrir = nullptr;
        QAction* demo = nullptr;
        QAction* guide = nullptr;
    };

    TFrmAccueil(const TCommandes& commandes, QWidget* parent);

    // The recent races, newest first: one button each, named after its file.
    void SetRecents(const QList<QAction*>& recents);
    // Captions in the language in force.
    void Traduit();

    QCommandLinkButton& BtNouvelle() const { return *btNouvelle_; }
    QCommandLinkButton& BtOuvrir() const { return *btOuvrir_; }
    QCommandLinkButton& BtDemo() const { return *btDemo_; }
    QCommandLinkButton& BtGuide() const { return *btGuide_; }
    QList<QCommandLinkButton*> BtRecents() const { return btRecents_; }

private:
    QCommandLinkButton* Bouton(QAction* action);

    QLabel* titre_;
    QLabel* lblRecents_;
    QCommandLinkButton* btNouvelle_;
    QCommandLinkButton* btOuvrir_;
    QCommandLinkButton* btDemo_;
    QCommandLinkButton* btGuide_;
    QVBoxLayout* recents_;
    QList<QCommandLinkButton*> btRecents_;
};
