#pragma once

#include <QString>

#include <vector>

class QWidget;

// A text shown where it does not fit: cut, elided, hidden behind a toolbar's chevron, or in a
// view that needs a horizontal scrollbar its layout did not mean.
struct TTexteCoupe
{
    // The named widgets from the window down to the one that shows the text.
    QString widget;
    QString texte;
};

// Every text of the shown widgets of fenetre (itself included) that does not fit its rectangle
// in its widget's font: labels, buttons, check and radio boxes, tool buttons, group titles, tabs,
// combo boxes, header sections and the cells of item views.
std::vector<TTexteCoupe> TextesCoupes(const QWidget& fenetre);

// A view that scrolls sideways by design (a lap chart, a track) is left out of the scrollbar
// check by setting this property to true.
inline constexpr char DefilementVoulu[] = "korvDefilementVoulu";
