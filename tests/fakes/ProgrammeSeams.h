#pragma once

#include "practice/UWordOut.h"
#include "reports/FSortie.h"
#include "track/MainBuilder.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

// Seams of the whole program that a test answers without a window: exports from a script, no
// track dialogs, no spoken words.

// The export dialog answered from a script.
class TSortieScriptee : public TSortieTables
{
public:
    std::optional<TChoixExport> ChoisitExport(QWidget*, const QString&, const QString&) override
    {
        if (reponses.empty())
            return std::nullopt;
        TChoixExport reponse = reponses.front();
        reponses.pop_front();
        return reponse;
    }
    void Imprime(QWidget*, const QStringList&) override {}

    std::deque<TChoixExport> reponses;
};

class TPasDePiste : public TTrackDialogs
{
public:
    bool NouvellePiste(QWidget*, TTailleNouvelle&) override { return false; }
    QString OuvrirPiste(QWidget*, const QString&) override { return {}; }
    QString EnregistrerPiste(QWidget*, const QString&) override { return {}; }
    QString EnregistrerImage(QWidget*, const QString&) override { return {}; }
    bool Imprimante(QWidget*, QPrinter&) override { return false; }
};

class TPasDeMots : public TWordOut
{
public:
    void Play(const QString&) override {}
};
