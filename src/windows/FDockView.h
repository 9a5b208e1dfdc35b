#pragma once

#include "windows/UMainTree.h"

#include <functional>

class QWidget;
class TCourse;
class TCategorie;

// The entry of the race tree a docked window is shown for: its kind, the race, the category it
// belongs to and the object attached to the entry (pilot list, pilot, series, round), if any.
struct TCibleDock
{
    TNoeud noeud = TNoeud::Aucun;
    TCourse* course = nullptr;
    TCategorie* categorie = nullptr;
    void* donnee = nullptr;
};

// A window shown in the right-hand panel of the main window for one kind of tree entry. The
// main window owns the panel, the view owns its widget; the main window makes the widget a
// child of the panel when it is first shown.
class TDockView
{
public:
    virtual ~TDockView() = default;
    virtual QWidget& Widget() = 0;
    // Shows the view for this entry; the widget is made visible by the main window.
    virtual void MontrePour(const TCibleDock& cible) = 0;
    // Keeps what the user typed before the view is hidden (a pilot being edited).
    virtual void StockeEdition() {}
    virtual void Imprime() {}
    virtual void ApplyLanguage() {}

    // Set by the main window: the one way a view reports that it changed the race, so that
    // automatic saving and the save question apply to every change.
    std::function<void()> OnCourseModifiee;
};
