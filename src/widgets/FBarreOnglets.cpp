/*
 * Caches the two size hints of each tab by index. Mesure blanks an entry whose text or place no
 * longer matches the tab, and a hint asks the base class only when its stored size is invalid.
 */
#include "widgets/FBarreOnglets.h"

#include <QEvent>

TBarreOnglets::TMesure& TBarreOnglets::Mesure(int index) const
{
    const auto i = static_cast<std::size_t>(index);
    if (mesures_.size() <= i)
        mesures_.resize(i + 1);
    TMesure& mesure = mesures_[i];
    // What the style's size of a tab depends on besides the font.
    const int place =
        (index == 0 ? 1 : 0) | (index == count() - 1 ? 2 : 0) | (index == currentIndex() ? 4 : 0);
    const QString texte = tabText(index);
    // A new entry has place -1, which no tab matches, so it is filled here; a lone current tab has
    // place 7.
    if (mesure.place != place || mesure.texte != texte)
        mesure = {texte, place, {}, {}};
    return mesure;
}

QSize TBarreOnglets::tabSizeHint(int index) const
{
    TMesure& mesure = Mesure(index);
    if (!mesure.taille.isValid())
        mesure.taille = QTabBar::tabSizeHint(index);
    return mesure.taille;
}

QSize TBarreOnglets::minimumTabSizeHint(int index) const
{
    TMesure& mesure = Mesure(index);
    if (!mesure.minimum.isValid())
        mesure.minimum = QTabBar::minimumTabSizeHint(index);
    return mesure.minimum;
}

void TBarreOnglets::changeEvent(QEvent* event)
{
    // Cleared before the base call, so that sizes asked for during it are measured afresh.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        mesures_.clear();
    QTabBar::changeEvent(event);
}
