#pragma once

#include <QString>

#include <vector>

class TDocument;
class THeatSession;
class TManche;
class TNotifier;

// At start: the heats that a crash cut short (their journal has no closing line and its writer
// is dead: a heat another running Korv times is never offered), and the stopped heats whose
// round is not finished in their race file, are offered one by one, newest first. A heat
// accepted is rebuilt into its round from the race file (or from the race file's copy when a
// save was cut short), then resumed when it was cut short, could still go on and the organiser
// wants it, or stopped; a heat the organiser stopped (its journal has the stop's line) is never
// resumed. A heat declined keeps its journal, which gets a closing line so that it is not offered
// again. Recovery never makes a round worse than its race file: a round finished in the file
// with more laps than the journal counted is not offered (the journal gets its closing line,
// the log says why).
class TRecuperation
{
public:
    TRecuperation(TDocument& document, THeatSession& session, TNotifier& notifier,
                  QString dossierJournaux);

    // The round recovered, or null when none was.
    TManche* Propose();
    // The journals offered, newest first.
    std::vector<QString> Candidats() const;

private:
    // One journal: true when its heat was recovered (or the organiser stops the offers).
    bool Recupere(const QString& path, TManche** manche);

    TDocument& document_;
    THeatSession& session_;
    TNotifier& notifier_;
    QString dossier_;
};
