#pragma once

#include "model/UCibleDock.h"

#include <QStackedWidget>

#include <map>

class QLabel;
class QPushButton;
class TDoubleEcran;

// A window shown in the right-hand panel of the main window for one kind of tree entry.
// Captions follow the language through the LanguageChange event.
class TDockPage : public QWidget
{
public:
    using QWidget::QWidget;

    virtual void MontrePour(const TCibleDock& cible) = 0;
    // Keeps what the user typed before the page is left (a pilot being edited).
    virtual void StockeEdition() {}
    virtual void Imprime() {}
    // "Imprimer" is offered only for a page that prints.
    virtual bool PeutImprimer() const { return false; }
    // The main window is activated again: the page shows its entry as it now stands.
    virtual void Actualise() {}

    // The public screen the page pushes its table to; null when there is none.
    TDoubleEcran* DoubleEcran() const { return doubleEcran_; }
    virtual void SetDoubleEcran(TDoubleEcran* ecran) { doubleEcran_ = ecran; }

private:
    TDoubleEcran* doubleEcran_ = nullptr;
};

// The right-hand panel: a title page (with the "new series" and "create the series" buttons and
// the GiroZ detection notice) and one page per kind of tree entry, one shown at a time. It owns
// its pages.
class TDockPanel : public QStackedWidget
{
public:
    explicit TDockPanel(QWidget* parent);

    // Takes the page; it is shown for the entries of that kind and pushes to the public screen.
    void AjoutePage(TNoeud noeud, TDockPage* page);
    // The public screen of every page, those added before and after.
    void SetDoubleEcran(TDoubleEcran* ecran);
    TDockPage* Page(TNoeud noeud) const;
    // Shows the page of the entry's kind for that entry; false, with the title page shown, when
    // that kind has no page.
    bool Montre(const TCibleDock& cible);
    // The visible page keeps its edits and the title page shows.
    void Cache();
    // The title page shows; what the page held unstored is dropped (its object is going).
    void Vide();
    // The visible page keeps its edits and stays.
    void StockeEdition();
    // Null when the title page shows.
    TDockPage* PageVisible() const;
    // The entry the visible page is shown for; no entry with the title page.
    TCibleDock CibleVisible() const;

    // A page of the program's own under the title picture (the welcome page); the panel owns it.
    void SetAccueil(QWidget* accueil);

    QPushButton& BtAjoutSerie() const { return *btAjoutSerie_; }
    QPushButton& BtCreerSeries() const { return *btCreerSeries_; }
    QLabel& PanelGiroZ() const { return *panelGiroZ_; }

private:
    QWidget* titre_;
    QPushButton* btAjoutSerie_;
    QPushButton* btCreerSeries_;
    QLabel* panelGiroZ_;
    std::map<TNoeud, TDockPage*> pages_;
    TCibleDock cible_;
    TDoubleEcran* doubleEcran_ = nullptr;
};
