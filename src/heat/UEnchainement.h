#pragma once

#include "heat/URejoue.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <optional>

class TCategorie;
class TClock;
class TDocument;
class THeatSession;
class TManche;
class TSerie;

// The round that follows a round in its category's running order, the public screen's: series
// after series, round after round. Rounds already run are passed over; none left: nothing.
std::optional<TMancheJournal> MancheSuivante(TCategorie& categorie, const TSerie& serie,
                                             const TManche& manche);

// Heats in sequence: once a heat is stopped, with the setting on, the next round to run opens in
// the session and starts by itself (countdown included) when the break is over. The organiser
// may pause the break, skip the round waiting or start it now. A round already run is never
// started: at the start it is passed over for the next. The break runs on the clock's
// millisecond counter, beaten every second by a timer (or by a test).
class TEnchainement : public QObject
{
    Q_OBJECT

public:
    enum class TEtat {
        Inactif, // no round waits
        Attente, // the round waits for the end of the break
        Pause,   // the organiser paused the break
    };

    TEnchainement(THeatSession& session, TDocument& document, const TClock& clock,
                  QObject* parent = nullptr);

    TEtat Etat() const { return etat_; }
    // The round waiting; only meaningful outside Inactif.
    const TMancheJournal& Prochaine() const { return prochaine_; }
    // Whole seconds to the start, rounded up.
    int SecondesRestantes() const;

    // Pause -> Attente with what was left of the break, and the other way.
    void Pause();
    void Continue();
    // The round waiting is passed over for the next one; the break goes on.
    void Saute();
    // The round waiting starts at once.
    void DemarreMaintenant();
    // Nothing waits any more.
    void Arrete();
    // The timer's beat: starts the round once the break is over.
    void Tick();

signals:
    // State or time left changed.
    void Change();
    // A round of the sequence was opened in the session: the windows show it.
    void Ouverte(TCategorie* categorie, TSerie* serie, TManche* manche);

private:
    void ApresManche();
    // Waits for this round, or for the next to run after it when it was run; false: none.
    bool Attend(TMancheJournal manche);
    void Demarre();

    THeatSession& session_;
    const TClock& clock_;
    TEtat etat_ = TEtat::Inactif;
    TMancheJournal prochaine_;
    std::uint32_t echeance_ = 0;    // the counter's value at the end of the break
    std::int64_t resteEnPause_ = 0; // ms of break left when it was paused
    QTimer battement_;
};

// The band of the heat on the public screen and the live page: the red flag's text while it is
// out ("rouge" set), the next heat's time when the sequence waits, with a second line of its
// pilots by car and their frequencies; empty otherwise.
QString TexteBandeau(const THeatSession& session, const TEnchainement* enchainement,
                     bool* rouge = nullptr);
