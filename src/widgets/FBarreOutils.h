#pragma once

#include <QToolBar>

// A toolbar that never hides an action behind its chevron: its buttons show their text beside
// their icon where the window leaves room; where it does not, the buttons with the longest texts
// show their icon alone (the text as hint) until the rest fits. Buttons without an icon keep
// their text.
class TBarreOutils : public QToolBar
{
public:
    using QToolBar::QToolBar;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void actionEvent(QActionEvent* event) override;

private:
    // Texts beside the icons, then icons alone from the longest text down, until the bar fits.
    void Ajuste();
    bool Tient();

    bool ajuste_ = false;
};
