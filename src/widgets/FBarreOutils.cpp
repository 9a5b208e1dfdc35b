/*
 * Chooses which toolbar buttons keep their text at the present width. A change of width, font,
 * style or actions runs Ajuste once the base class has handled the event, and Ajuste checks the
 * fit with Tient before each text it removes.
 */
#include "widgets/FBarreOutils.h"

#include <QActionEvent>
#include <QEvent>
#include <QLayout>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>
#include <vector>

void TBarreOutils::resizeEvent(QResizeEvent* event)
{
    QToolBar::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        Ajuste();
}

void TBarreOutils::changeEvent(QEvent* event)
{
    QToolBar::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Ajuste();
}

void TBarreOutils::actionEvent(QActionEvent* event)
{
    QToolBar::actionEvent(event);
    Ajuste();
}

bool TBarreOutils::Tient()
{
    // Drops the layout's cached size, which may predate the latest button style change.
    layout()->invalidate();
    return layout()->sizeHint().width() <= width();
}

void TBarreOutils::Ajuste()
{
    if (ajuste_ || width() <= 0)
        return;
    // The style changes below can raise events that lead back here; the flag stops the nested run.
    ajuste_ = true;
    std::vector<QToolButton*> boutons;
    for (QAction* action : actions())
        if (auto* bouton = qobject_cast<QToolButton*>(widgetForAction(action));
            bouton != nullptr && !action->icon().isNull()) {
            // Each run starts again from full texts, so they come back when the bar widens.
            bouton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            boutons.push_back(bouton);
        }
    std::stable_sort(boutons.begin(), boutons.end(), [](QToolButton* a, QToolButton* b) {
        return a->fontMetrics().horizontalAdvance(a->text()) >
               b->fontMetrics().horizontalAdvance(b->text());
    });
    for (auto bouton = boutons.begin(); bouton != boutons.end() && !Tient(); ++bouton)
        (*bouton)->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ajuste_ = false;
}
