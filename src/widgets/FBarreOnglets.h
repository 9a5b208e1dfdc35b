#pragma once

#include <QSize>
#include <QString>
#include <QTabBar>

#include <vector>

// A tab bar for hundreds of tabs (one per series of a category): Qt lays every tab out again
// at each tab added, measuring each one with the style; here a tab keeps its measures while its
// text and its place (first, last, current) stay, until the font or the style changes.
class TBarreOnglets : public QTabBar
{
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void changeEvent(QEvent* event) override;

private:
    struct TMesure
    {
        QString texte;
        int place = -1;
        QSize taille;
        QSize minimum;
    };

    // The measures of the tab as it stands now; empty sizes when they are to be taken.
    TMesure& Mesure(int index) const;

    mutable std::vector<TMesure> mesures_;
};
