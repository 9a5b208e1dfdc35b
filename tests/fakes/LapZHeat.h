#pragma once

#include "devices/ULapZ.h"
#include "devices/ULapZSource.h"
#include "devices/USystemSerialTransport.h"
#include "document/UDocument.h"
#include "fakes/FakeNotifier.h"
#include "model/UCourse.h"
#include "support/UNotifierCourse.h"
#include "support/USettings.h"

#include <QStringList>

#include <memory>

// A round of one series whose cars carry the given LapZ transponders, one frequency each, and
// the LapZ link opened on a real serial device: what the heats counted by a receiver share. The
// settings count the receiver's passages by its own times, with a minimum lap of one second.
struct TLapZHeat
{
    TLapZHeat(const QString& device, const QStringList& transpondeurs, int dureeMinutes)
    {
        Settings().LapZ = true;
        Settings().LapZTiming = true;
        Settings().QualifParam.TypeCourse = 1;
        Settings().QualifParam.TypeDepart = 1;
        Settings().SetTempsMiniParTour(1);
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
