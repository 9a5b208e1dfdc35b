/*
 * Runs one round at a time: it holds the category, series and round, feeds the engine with
 * passages and timer ticks, and tells the document what changed. Ouvre or Rejoue sets the held
 * round, Demarre starts it, Arrete ends it and Ferme lets it go. When the engine reports the
 * start, OnEngineChange starts the sources and the timers; passages from receivers, keys, buttons
 * and the webcam then come through Recoit. A lost source is tried again each second while the heat
 * goes on with the others.
 */
#include "heat/UHeatSession.h"

#include "devices/UDeviceHub.h"
#include "devices/UPassageSource.h"
#include "document/UDocument.h"
#include "heat/URejoue.h"
#include "model/UCourse.h"
#include "model/UManche.h"
#include "support/Notifier_.h"
#include "support/Time_.h"
#include "support/ULang.h"
#include "support/USettings.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString MessageDemarrage(TOriginePassage kind)
{
    switch (kind) {
    case TOriginePassage::LapZ:
        return u"Erreur Init lapz"_s;
    case TOriginePassage::GiroZ:
        return u"Erreur Init GiroZ"_s;
    case TOriginePassage::Wiimote:
        return u"Erreur Init Wiimote"_s;
    default:
        return u"Erreur Init"_s;
    }
}

// The keys a heat knows by their code, as their passages name them: "F1" to "F9", "Num-".
QString NomTouche(THeatKey key)
{
    if (key == THeatKey::NumpadMinus)
        return u"Num-"_s;
    // Counts from F1, so the enum must keep F1 to F9 consecutive: two past F1 gives "F3".
    // ToucheNommee reverses this and must change with it.
    return u"F"_s + QString::number(static_cast<int>(key) - static_cast<int>(THeatKey::F1) + 1);
}

std::optional<THeatKey> ToucheNommee(const QString& nom)
{
    if (nom == u"Num-"_s)
        return THeatKey::NumpadMinus;
    bool ok = false;
    // A name without the leading F leaves ok false, so it is refused like "Fx", whose number does
    // not parse, and "F10", which is out of range.
    const int numero = nom.startsWith(u'F') ? nom.mid(1).toInt(&ok) : 0;
    if (!ok || numero < 1 || numero > 9)
        return std::nullopt;
    return static_cast<THeatKey>(static_cast<int>(THeatKey::F1) + numero - 1);
}

} // namespace

THeatSession::THeatSession(TDocument& document, const TClock& clock, TSoundPlayer& sound,
                           TNotifier& notifier, QObject* parent)
    : QObject(parent)
    , document_(document)
    , notifier_(notifier)
    , engine_(clock, sound, notifier)
    , fabrique_([](const TManche& manche) { return MakeHeatParams(Settings(), manche.Finale); })
{
    // Only the intervals are set here. The clock and sound timers start with the heat, depart_
    // with a countdown, and appareils_ when a source is lost.
    horloge_.setInterval(1000);
    son_.setInterval(100);
    depart_.setInterval(100);
    appareils_.setInterval(1000);
    connect(&horloge_, &QTimer::timeout, this, &THeatSession::TickHorloge);
    connect(&son_, &QTimer::timeout, this, &THeatSession::TickSon);
    connect(&depart_, &QTimer::timeout, this, &THeatSession::TickDepart);
    connect(&appareils_, &QTimer::timeout, this, &THeatSession::TickAppareils);
    engine_.OnChange = [this](THeatChange change) { OnEngineChange(change); };
    engine_.OnLapRemoved = [this](int slot) {
        if (manche_ != nullptr)
            document_.TourRetire(*manche_, slot);
    };
    connect(&document_, &TDocument::MancheTenueRetiree, this, &THeatSession::Libere);
    for (TSourceSaisie* saisie : {&touches_, &boutons_, &detections_})
        AjouteSource(*saisie);
    engine_.SetJournal(&journal_);
    // The journal is told the race is on disk only when the course is unmodified and has a file
    // name; a new, never saved course is unmodified too.
    journal_.SetSurDisque([this] {
        return !document_.Course().Modifie() && !document_.Course().NomFichier().isEmpty();
    });
    connect(&document_, &TDocument::ModifieChange, this, [this](bool modifie) {
        if (!modifie)
            journal_.Sauve();
    });
    // Until its start a round shows with the options in force.
    connect(&SettingsEvents(), &TSettingsEvents::Changed, this, [this] {
        // A running heat or a countdown keeps the options it started with. A finished round is not
        // loaded in the engine, so View computes its options afresh instead.
        if (engine_.Loaded() && !Busy())
            engine_.LoadRound(document_.Course(), *categorie_, *serie_, *manche_, Params(*manche_));
    });
}

THeatSession::~THeatSession()
{
    // Closed without saving: the organiser chose to leave the stopped heat unsaved.
    journal_.Abandonne();
    ArreteSources();
    // The callbacks capture this and the journal is a member, so the engine is cut off from both
    // before the members are destroyed.
    engine_.OnChange = nullptr;
    engine_.OnLapRemoved = nullptr;
    engine_.SetJournal(nullptr);
}

void THeatSession::AjouteSource(TPassageSource& source)
{
    // Only the address is kept: the source must outlive the session.
    sources_.push_back(&source);
    // Only the passages of a source the heat holds count: a training window may hold another.
    connect(&source, &TPassageSource::Passage, this, [this, &source](const TPassage& passage) {
        if (source.Holder() == this)
            Recoit(passage);
    });
    connect(&source, &TPassageSource::Echec, this, [this, &source](const QString& texte) {
        if (source.Holder() != this || !(demarrage_ || engine_.Running()))
            return;
        // A source that fails is told once; the heat goes on with the others.
        if (demarrage_) {
            // During DemarreSources a failure gets the start message and goes no further: the
            // source is not listed as lost, so TickAppareils does not try it again.
            notifier_.Message(MessageDemarrage(source.Kind()));
            return;
        }
        if (!source.SignaleSesPertes())
            notifier_.Message(texte);
        Perdue(source, texte);
    });
}

void THeatSession::SetJournal(THeatJournal* journal)
{
    journal_.SetCible(journal);
}

void THeatSession::SetHub(TDeviceHub* hub)
{
    hub_ = hub;
}

void THeatSession::SetFabriqueParams(TFabriqueParams fabrique)
{
    fabrique_ = std::move(fabrique);
}

void THeatSession::SetMesurePiste(TMesurePiste mesure)
{
    mesurePiste_ = std::move(mesure);
}

std::int32_t THeatSession::MesurePiste(const TCategorie& categorie) const
{
    return mesurePiste_ ? mesurePiste_(categorie) : 0;
}

THeatParams THeatSession::Params(const TManche& manche) const
{
    THeatParams params = fabrique_(manche);
    // Overwrites whatever length the factory set, so longueurPiste_ must be measured before this
    // is called.
    params.LongueurPiste = longueurPiste_;
    return params;
}

THeatView THeatSession::View() const
{
    if (manche_ == nullptr)
        return engine_.View();
    // A finished round is held without being loaded in the engine, so its view is built from the
    // stored round.
    THeatView view = engine_.Loaded() ? engine_.View()
                                      : RoundView(*categorie_, *serie_, *manche_, Params(*manche_));
    view.corrections = document_.Corrections(*manche_);
    return view;
}

const TJournal* THeatSession::JournalDuTour() const
{
    const TJournal& courant = journal_.Courant();
    if (manche_ == nullptr || courant.entete.manche == 0)
        return nullptr;
    const std::optional<TMancheJournal> cible = TrouveManche(document_.Course(), courant.entete);
    // Compares addresses: the journal is returned only when its header leads to the very round
    // held here, not to another one with equal contents.
    return cible && cible->manche == manche_ ? &courant : nullptr;
}

QString THeatSession::Ecoule() const
{
    if (engine_.Loaded() || manche_ == nullptr)
        return engine_.ElapsedText();
    const THeatParams params = fabrique_(*manche_);
    // A finished timed round shows its full length, with Duree in minutes turned into days: 10
    // minutes is 10 / 1440. A round over laps shows 0.
    return FormatLongTime(params.TypeCourse != 1 ? 0.0 : manche_->Duree / 1440.0);
}

QString THeatSession::Restant() const
{
    if (engine_.Loaded() || manche_ == nullptr)
        return engine_.RemainingText();
    return FormatLongTime(0);
}

bool THeatSession::Ouvre(TCategorie& categorie, TSerie& serie, TManche& manche)
{
    // While busy the held round does not change; the document decides whether asking for this one
    // is refused.
    if (Busy())
        return !document_.RefuseAutreManche(manche);
    categorie_ = &categorie;
    serie_ = &serie;
    manche_ = &manche;
    // Measured before LoadRound, because Params puts this length into the options.
    longueurPiste_ = MesurePiste(categorie);
    document_.SetMancheTenue(categorie_, serie_, manche_);
    if (!manche.Terminee) {
        engine_.LoadRound(document_.Course(), categorie, serie, manche, Params(manche));
        return true;
    }
    engine_.UnloadRound();
    // The engine has no round to report on here, so the session itself announces the new tables
    // and clock.
    emit Change(THeatChange::Tables);
    emit Change(THeatChange::Clock);
    return true;
}

bool THeatSession::Ferme()
{
    if (Busy())
        return false;
    Libere();
    return true;
}

void THeatSession::Libere()
{
    // Also reached from the document's MancheTenueRetiree signal, so the busy test has to stand
    // here and not only in Ferme.
    if (Busy())
        return;
    engine_.UnloadRound();
    categorie_ = nullptr;
    serie_ = nullptr;
    manche_ = nullptr;
    longueurPiste_ = 0;
    document_.SetMancheTenue(nullptr, nullptr, nullptr);
}

bool THeatSession::Demarre()
{
    if (!Loaded() || Busy() || manche_->Terminee)
        return false;
    // The track as it stands at the start, edited since the round was opened or not.
    longueurPiste_ = MesurePiste(*categorie_);
    const THeatParams params = Params(*manche_);
    const bool parTours = params.TypeCourse != 1;
    // The lap target is not kept in the race file: a round read back takes the settings' one.
    if (parTours && manche_->NbTours <= 0)
        manche_->NbTours = Settings().RaceParam(manche_->Finale).NbTour;
    // Still no target after the settings were asked: the start is refused before the engine or the
    // document has been touched.
    if (parTours && manche_->NbTours <= 0) {
        notifier_.Message(Lang().Texte(13520, u"Cette manche se court en tours, mais aucun "
                                              u"nombre de tours n'est réglé : choisissez-le dans "
                                              u"les options avant de démarrer."_s));
        return false;
    }
    // Loaded again even if Ouvre did so, so that the engine gets the track length and lap target
    // just settled.
    engine_.LoadRound(document_.Course(), *categorie_, *serie_, *manche_, params);
    // The round is protected from the countdown's first beep.
    document_.SetHeatRunning(true);
    engine_.StartHeat();
    // Three outcomes: a countdown, which TickDepart carries on; a heat already running, whose
    // sources and timers OnEngineChange starts; or neither, and then the protection is lifted
    // again.
    if (engine_.CountingDown())
        depart_.start();
    else if (!engine_.Running())
        document_.SetHeatRunning(false);
    return true;
}

void THeatSession::TickDepart()
{
    // Arrete leaves this timer alone, so a countdown that ended elsewhere is noticed here.
    if (!engine_.CountingDown()) {
        depart_.stop();
        return;
    }
    engine_.CountdownTick();
    if (engine_.CountingDown())
        return;
    depart_.stop();
    // The countdown ended without a running heat, so nothing else would lift the protection set in
    // Demarre.
    if (!engine_.Running())
        document_.SetHeatRunning(false);
}

void THeatSession::Arrete()
{
    if (!engine_.Running())
        return;
    // Stopped first: a device that then fails to stop is only logged.
    engine_.StopHeat();
    ArreteSources();
    horloge_.stop();
    son_.stop();
    document_.SetHeatRunning(false);
}

bool THeatSession::Rejoue(const TJournal& journal, const TMancheJournal& cible)
{
    if (Busy())
        return false;
    // The held round is set before the replay, because changes the engine reports on the way reach
    // OnEngineChange, which reads serie_ and manche_.
    categorie_ = cible.categorie;
    serie_ = cible.serie;
    manche_ = cible.manche;
    longueurPiste_ = MesurePiste(*categorie_);
    document_.SetMancheTenue(categorie_, serie_, manche_);
    document_.SetHeatRunning(true);
    RejoueJournal(engine_, document_.Course(), cible, journal, longueurPiste_);
    document_.MancheReconstruite(*serie_, *manche_);
    return true;
}

void THeatSession::Reprend(const std::vector<TJournalPassage>& passages,
                           const std::vector<TJournalDrapeau>& drapeaux)
{
    if (!engine_.Running())
        return;
    engine_.Reprend(passages, drapeaux);
    document_.MancheChangeeEnCourse(*serie_, *manche_);
}

void THeatSession::DrapeauRouge()
{
    engine_.DrapeauRouge();
}

void THeatSession::RepriseDrapeau()
{
    engine_.RepriseDrapeau();
    // A resumption may go through a countdown, which needs its timer; without one there is nothing
    // to tick.
    if (engine_.CountingDown())
        depart_.start();
}

bool THeatSession::Recommence()
{
    if (!engine_.Running() || manche_ == nullptr)
        return false;
    // Everything the running heat holds is released before Demarre, which refuses while the
    // session is busy. If Demarre then refuses for another reason, the abandoned heat is not
    // brought back.
    engine_.Abandonne();
    ArreteSources();
    horloge_.stop();
    son_.stop();
    depart_.stop();
    document_.SetHeatRunning(false);
    document_.MancheReconstruite(*serie_, *manche_);
    return Demarre();
}

// Does the session's own share before passing the change on, so listeners find the sources started
// and the document informed.
void THeatSession::OnEngineChange(THeatChange change)
{
    switch (change) {
    case THeatChange::Depart:
        DemarreSources();
        horloge_.start();
        son_.start();
        break;
    case THeatChange::ASauver:
        if (manche_ != nullptr)
            document_.MancheChangeeEnCourse(*serie_, *manche_);
        break;
    case THeatChange::Tables:
        // Tables may also change without a heat running, and the document is told of progress only
        // during one.
        if (engine_.Running() && manche_ != nullptr)
            document_.MancheProgresse(*serie_, *manche_);
        break;
    case THeatChange::Clock:
    case THeatChange::PassageQueue:
    case THeatChange::LapZBox:
    case THeatChange::Running:
    case THeatChange::Drapeau:
        break;
    }
    emit Change(change);
}

bool THeatSession::SourceVoulue(const TPassageSource& source) const
{
    // Reads the options the engine was loaded with, not the current settings. Keys, buttons and
    // the webcam have no option here and are wanted in each heat.
    const THeatParams& params = engine_.Params();
    switch (source.Kind()) {
    case TOriginePassage::LapZ:
        return params.LapZ;
    case TOriginePassage::GiroZ:
        return params.GiroZ;
    case TOriginePassage::Wiimote:
        return params.Wiimote;
    default:
        return true;
    }
}

void THeatSession::DemarreSources()
{
    // A receiver unplugged and plugged in again since the program started is opened again.
    if (hub_ != nullptr)
        hub_->AvantManche(Settings());
    // Set around the whole loop so that a failure signalled from within Start is told as a failed
    // start.
    demarrage_ = true;
    for (TPassageSource* source : sources_) {
        if (!SourceVoulue(*source))
            continue;
        if (!source->Prend(this)) {
            notifier_.Message(MessageDemarrage(source->Kind()));
            continue;
        }
        // Listed before Start, so that ArreteSources gives the source back even if its start
        // fails.
        demarrees_.push_back(source);
        // A heat resumed after a crash keeps the receiver's clock counting from its start.
        source->Start(this, !engine_.Reprise());
    }
    demarrage_ = false;
}

void THeatSession::ArreteSources()
{
    appareils_.stop();
    // Forgotten before the sources are given back, so no later tick tries to revive one the
    // session no longer holds.
    perdues_.clear();
    for (TPassageSource* source : demarrees_)
        source->Rend(this);
    demarrees_.clear();
}

void THeatSession::Perdue(TPassageSource& source, const QString& texte)
{
    engine_.Appareil(source.Kind(), false, texte);
    // A source that fails repeatedly is listed once, though the engine is told each time. Starting
    // the timer again restarts its second.
    if (std::find(perdues_.begin(), perdues_.end(), &source) == perdues_.end())
        perdues_.push_back(&source);
    appareils_.start();
}

void THeatSession::TickAppareils()
{
    for (auto source = perdues_.begin(); source != perdues_.end();) {
        // Revient is asked only while the heat runs and the session still holds the source;
        // otherwise the source stays listed for the next tick.
        if (!engine_.Running() || (*source)->Holder() != this || !(*source)->Revient()) {
            ++source;
            continue;
        }
        const QString appareil = (*source)->Device().Appareil();
        engine_.Appareil((*source)->Kind(), true, appareil);
        notifier_.Message(Lang()
                              .Texte(13701, u"%1 est revenu : la manche compte de nouveau ses "
                                            u"passages."_s)
                              .arg(appareil));
        source = perdues_.erase(source);
    }
    if (perdues_.empty())
        appareils_.stop();
}

void THeatSession::Recoit(const TPassage& passage)
{
    bool ok = false;
    // Parsed once for all kinds; those that need a number drop the passage when ok is false.
    const int valeur = passage.brut.toInt(&ok);
    switch (passage.source) {
    case TOriginePassage::LapZ:
        if (ok)
            engine_.OnLapZPassage(valeur, passage.recepteurMs.value_or(0));
        break;
    case TOriginePassage::GiroZ:
        if (ok)
            engine_.OnGiroZPassage(valeur);
        break;
    case TOriginePassage::Wiimote:
        if (ok)
            engine_.OnWiimotePassage(valeur);
        break;
    case TOriginePassage::Webcam:
        engine_.OnWebcamDetection();
        break;
    case TOriginePassage::Touche:
        // Length tells characters from named keys: "F" is a typed character, "F1" a function key.
        // A longer name that ToucheNommee does not know is ignored.
        if (passage.brut.size() == 1)
            engine_.KeyPress(passage.brut.front());
        else if (const std::optional<THeatKey> key = ToucheNommee(passage.brut))
            engine_.KeyDown(*key);
        break;
    case TOriginePassage::Bouton:
        if (ok)
            engine_.CarButton(valeur - 1);
        break;
    }
}

void THeatSession::Touche(THeatKey key)
{
    // Sent through the source instead of straight to the engine, so a key follows the same path as
    // a receiver's passage and counts only while the session holds touches_.
    if (key != THeatKey::Other)
        touches_.Envoie(NomTouche(key));
}

void THeatSession::Caractere(QChar character)
{
    touches_.Envoie(QString(character));
}

void THeatSession::Bouton(int tag)
{
    // Buttons are numbered from 1 in their passages, and Recoit takes the 1 off again: tag 0
    // travels as "1" and reaches the engine as 0.
    boutons_.Envoie(QString::number(tag + 1));
}

void THeatSession::DetectionWebcam()
{
    // Recoit does not read this text: a detection counts by its kind alone.
    detections_.Envoie(u"zone"_s);
}

void THeatSession::SetWebcam(bool checked)
{
    engine_.SetWebcam(checked);
}

void THeatSession::TickHorloge()
{
    engine_.HeatTick();
}

void THeatSession::TickSon()
{
    engine_.SoundTick();
}
