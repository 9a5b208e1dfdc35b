#pragma once

#include "windows/FFichiers.h"

#include <QString>

#include <deque>

// Answers the race's file dialogs from a script, in order; an empty answer, or none left, is a
// cancelled dialog.
class TScriptedFileDialogs : public TFileDialogs
{
public:
    QString Ouvrir(QWidget*, const QString&) override { return Suivante(); }
    QString Enregistrer(QWidget*, const QString&) override
    {
        ++enregistrements;
        return Suivante();
    }
    std::deque<QString> reponses;
    int enregistrements = 0;

private:
    QString Suivante()
    {
        if (reponses.empty())
            return {};
        QString reponse = reponses.front();
        reponses.pop_front();
        return reponse;
    }
};
