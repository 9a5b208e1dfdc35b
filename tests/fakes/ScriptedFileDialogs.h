#pragma once

#include "windows/FFichiers.h"

#include <QString>

#include <deque>

// Answers the race's file dialogs from a script, in order; an empty answer, or none left, is a
// cancelled dialog.
class TScriptedFileDialogs : public TFileDialogs
{
public:
    QString Ouvrir(QWidget*, const QString& dossier) override
    {
        dossierOuvert = dossier;
        return Suivante();
    }
    QString Enregistrer(QWidget*, const QString& dossier, const QString& nom) override
    {
        ++enregistrements;
        dossierOuvert = dossier;
        nomPropose = nom;
        return Suivante();
    }
    std::deque<QString> reponses;
    int enregistrements = 0;
    QString dossierOuvert; // where the last dialog started
    QString nomPropose;    // the name the last save dialog proposed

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
