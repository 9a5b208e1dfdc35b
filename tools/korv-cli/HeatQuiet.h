#pragma once

#include "devices/USound.h"
#include "support/Notifier_.h"

#include <QFile>
#include <QString>

#include <cstdio>

// A heat run from the command line makes no sound.
class TSilence : public TSoundPlayer
{
public:
    void PlaySoundFile(const QString&) override {}
};

// Messages of a heat go to the error output; questions are never asked by a heat.
class TStderrNotifier : public TNotifier
{
public:
    void Message(const QString& texte) override { Write(texte); }
    void Erreur(const QString& texte) override { Write(texte); }
    TReponse Question(const QString& texte, TBoutons) override
    {
        Write(texte);
        return TReponse::Annuler;
    }

private:
    static void Write(const QString& texte)
    {
        QFile err;
        if (err.open(stderr, QIODevice::WriteOnly))
            err.write((QStringLiteral("korv-cli: ") + texte + u'\n').toUtf8());
    }
};
