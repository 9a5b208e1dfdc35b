#pragma once

#include "devices/ULapZ.h"
#include "devices/ULapZSource.h"
#include "devices/USystemSerialTransport.h"
#include "document/UDocument.h"
#include "fakes/FakeNotifier.h"
#include "model/UCourse.h"
#include "support/UNotifierCourse.h"

#include <QStringList>

#include <memory>

// A round of one series whose cars carry the given LapZ transponders, one frequency each, and
// the LapZ link opened on a real serial device: what the heats counted by a receiver share.
struct TLapZHeat
{
    TLapZHeat(const QString& device, const QStringList& transpondeurs, int dureeMinutes)
    {
        lapZ.SetDevice(device);
        lapZ.Open();
        source = std::make_unique<TLapZSource>(lapZ);
        notifier.SetEnCourse([this] { return document.HeatRunning(); });
        categorie = document.NouvelleCategorie();
        serie = document.NouvelleSerie(*categorie);
        std::int32_t frequence = 0;
        for (const QString& transpondeur : transpondeurs) {
            auto pilote = std::make_unique<TPilote>();
            pilote->LapZIds = {transpondeur};
            serie->AjoutePilote(pilote->Id, frequence++);
            categorie->Pilotes.Add(std::move(pilote));
        }
        manche = document.NouvelleManche(*categorie, *serie);
        manche->Duree = dureeMinutes;
    }

    TFakeNotifier boites;
    TNotifierCourse notifier{boites};
    TSystemSerialTransport transport;
    TLapZ lapZ{transport, notifier};
    std::unique_ptr<TLapZSource> source;
    TDocument document{notifier};
    TCategorie* categorie = nullptr;
    TSerie* serie = nullptr;
    TManche* manche = nullptr;
};
