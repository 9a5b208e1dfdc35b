#pragma once

#include <QString>

class TDocument;
class THeatSession;
class TManche;
class TNotifier;

// At start: the heats that a crash cut short (their journal has no closing line) are offered
// one by one, newest first. A heat accepted is rebuilt into its round from the race file (or
// from the race file's copy when a save was cut short), then resumed when it could still go on
// and the organiser wants it, or stopped. A heat declined keeps its journal, which gets its
// closing line so that it is not offered again.
class TRecuperation
{
public:
    TRecuperation(TDocument& document, THeatSession& session, TNotifier& notifier,
                  QString dossierJournaux);

    // The round recovered, or null when none was.
    TManche* Propose();

private:
    // One journal: true when its heat was recovered (or the organiser stops the offers).
    bool Recupere(const QString& path, TManche** manche);

    TDocument& document_;
    THeatSession& session_;
    TNotifier& notifier_;
    QString dossier_;
};
