/*
 * Chains the heats of a category. When the session tells of a change of running state, ApresManche
 * sets the deadline and Attend opens the next round; Tick then watches the deadline each second
 * and Demarre starts the heat. The state, the waiting round and the deadline are shared by these
 * steps, and the pause, skip and stop commands act on them. TexteBandeau turns the same state into
 * the text for the public.
 */
#include "heat/UEnchainement.h"

#include "document/UDocument.h"
#include "heat/UHeatSession.h"
#include "heat/UHeatTables.h"
#include "model/UCourse.h"
#include "model/UManche.h"
#include "model/USerie.h"
#include "support/Time_.h"
#include "support/ULang.h"
#include "support/USettings.h"

#include <algorithm>

using namespace Qt::StringLiterals;

std::optional<TMancheJournal> MancheSuivante(TCategorie& categorie, const TSerie& serie,
                                             const TManche& manche)
{
    // A series that is not in the category has no place in the running order, so nothing can
    // follow it.
    const int s0 = categorie.Series.IndexOf(&serie);
    if (s0 < 0)
        return std::nullopt;
    int m = serie.Manches.IndexOf(&manche) + 1;
    // Only the first series starts past the given round; the loop sets m back to 0 for the others.
    // After the second of three rounds, the third is tried, then the next series from its first.
    // Earlier rounds are not gone back to.
    for (int s = s0; s < categorie.Series.Count(); ++s, m = 0) {
        TSerie* candidate = categorie.Series[s];
        for (; m < candidate->Manches.Count(); ++m)
            if (!candidate->Manches[m]->Terminee)
                return TMancheJournal{&categorie, candidate, candidate->Manches[m]};
    }
    return std::nullopt;
}

TEnchainement::TEnchainement(THeatSession& session, TDocument& document, const TClock& clock,
                             QObject* parent)
    : QObject(parent)
    , session_(session)
    , clock_(clock)
{
    battement_.setInterval(1000);
    connect(&battement_, &QTimer::timeout, this, &TEnchainement::Tick);
    // Once the stop is told to everyone: the next round is not opened in the middle of it.
    connect(
        &session_, &THeatSession::Change, this,
        [this](THeatChange change) {
            // ApresManche itself checks that the heat is over, since this change does not say
            // which way the state went.
            if (change == THeatChange::Running)
                ApresManche();
        },
        Qt::QueuedConnection);
    // A round, series or category taken out of the race while it waits is forgotten.
    connect(&document, &TDocument::MancheSupprimee, this, [this](TSerie*, TManche* manche) {
        // The waiting round is held by plain pointers, which must not outlive its removal: the
        // next beat would use them.
        if (etat_ != TEtat::Inactif && manche == prochaine_.manche)
            Arrete();
    });
    connect(&document, &TDocument::SerieSupprimee, this, [this](TCategorie*, TSerie* serie) {
        if (etat_ != TEtat::Inactif && serie == prochaine_.serie)
            Arrete();
    });
    connect(&document, &TDocument::CategorieSupprimee, this, [this](TCategorie* categorie) {
        if (etat_ != TEtat::Inactif && categorie == prochaine_.categorie)
            Arrete();
    });
    connect(&document, &TDocument::CourseRemplacee, this, &TEnchainement::Arrete);
}

int TEnchainement::SecondesRestantes() const
{
    // The signed difference stays right when the 32-bit counter wraps: a deadline of 500 seen from
    // 4294967196 is 600 ms away. A deadline already past gives 0.
    const std::int64_t reste =
        etat_ == TEtat::Pause
            ? resteEnPause_
            : std::max<std::int64_t>(0, static_cast<std::int32_t>(echeance_ - clock_.Tick()));
    // 1 ms left still shows 1 second, and 2001 ms show 3; 0 appears only once the break is over.
    return static_cast<int>((reste + 999) / 1000);
}

void TEnchainement::ApresManche()
{
    // Stopped -> waiting for the next round, when the sequence is on.
    if (!Settings().EnchainerManches || session_.Busy() || !session_.Loaded() ||
        !session_.Manche()->Terminee)
        return;
    const std::optional<TMancheJournal> suivante =
        MancheSuivante(*session_.Categorie(), *session_.Serie(), *session_.Manche());
    // Set before Attend, whose signals make listeners read the time left.
    echeance_ = clock_.Tick() + static_cast<std::uint32_t>(Settings().PauseEnchainement) * 1000;
    if (!suivante || !Attend(*suivante))
        Arrete();
}

bool TEnchainement::Attend(TMancheJournal manche)
{
    if (manche.manche->Terminee) {
        const std::optional<TMancheJournal> suivante =
            MancheSuivante(*manche.categorie, *manche.serie, *manche.manche);
        if (!suivante)
            return false;
        manche = *suivante;
    }
    // On a refusal the state is left as it was; the callers then stop the sequence.
    if (!session_.Ouvre(*manche.categorie, *manche.serie, *manche.manche))
        return false;
    prochaine_ = manche;
    // A paused sequence stays paused with its timer off, so skipping a round during a pause does
    // not set the break going again.
    if (etat_ == TEtat::Inactif)
        etat_ = TEtat::Attente;
    if (etat_ == TEtat::Attente)
        battement_.start();
    // Sent last, so that a listener asking for the state or the round gets the new ones.
    emit Ouverte(manche.categorie, manche.serie, manche.manche);
    emit Change();
    return true;
}

void TEnchainement::Pause()
{
    if (etat_ != TEtat::Attente)
        return;
    // The counter runs on during the pause, so the time left is kept instead of the deadline.
    // Continue adds it to the counter of that moment: 12400 ms left, resumed at 50000, end at
    // 62400.
    resteEnPause_ = std::max<std::int64_t>(0, static_cast<std::int32_t>(echeance_ - clock_.Tick()));
    etat_ = TEtat::Pause;
    battement_.stop();
    emit Change();
}

void TEnchainement::Continue()
{
    if (etat_ != TEtat::Pause)
        return;
    echeance_ = clock_.Tick() + static_cast<std::uint32_t>(resteEnPause_);
    etat_ = TEtat::Attente;
    battement_.start();
    emit Change();
}

void TEnchainement::Saute()
{
    if (etat_ == TEtat::Inactif)
        return;
    // The search starts from the waiting round, not from the last one run, so repeated skips move
    // forward. The deadline is not touched.
    const std::optional<TMancheJournal> suivante =
        MancheSuivante(*prochaine_.categorie, *prochaine_.serie, *prochaine_.manche);
    if (!suivante || !Attend(*suivante))
        Arrete();
}

void TEnchainement::DemarreMaintenant()
{
    if (etat_ != TEtat::Inactif)
        Demarre();
}

void TEnchainement::Arrete()
{
    if (etat_ == TEtat::Inactif)
        return;
    etat_ = TEtat::Inactif;
    prochaine_ = TMancheJournal();
    battement_.stop();
    emit Change();
}

void TEnchainement::Tick()
{
    // Tick is public and may be called without the timer, so the state is tested here too.
    if (etat_ != TEtat::Attente)
        return;
    // The organiser turned the sequence off, or started a heat himself.
    if (!Settings().EnchainerManches || session_.Busy()) {
        Arrete();
        return;
    }
    // Change goes out on each beat of the break to refresh the time shown. At exactly 0 the round
    // starts.
    if (static_cast<std::int32_t>(echeance_ - clock_.Tick()) > 0) {
        emit Change();
        return;
    }
    Demarre();
}

void TEnchainement::Demarre()
{
    // DemarreMaintenant comes here without the checks of Tick, so a heat already going is tested
    // again.
    if (session_.Busy()) {
        Arrete();
        return;
    }
    // Waiting -> nothing waits: the round (or the next one not run) starts.
    TMancheJournal manche = prochaine_;
    // The wait is cleared before the session is touched: what reacts to the opening or the start
    // finds the sequence inactive and cannot start the round twice.
    etat_ = TEtat::Inactif;
    battement_.stop();
    prochaine_ = TMancheJournal();
    // The round may have been run by hand during the break.
    if (manche.manche->Terminee) {
        const std::optional<TMancheJournal> suivante =
            MancheSuivante(*manche.categorie, *manche.serie, *manche.manche);
        if (!suivante) {
            emit Change();
            return;
        }
        manche = *suivante;
    }
    if (session_.Ouvre(*manche.categorie, *manche.serie, *manche.manche))
        emit Ouverte(manche.categorie, manche.serie, manche.manche);
    emit Change();
    session_.Demarre();
}

QString TexteBandeau(const THeatSession& session, const TEnchainement* enchainement, bool* rouge)
{
    // While a heat runs, a flag other than green counts as red, and it comes before the waiting
    // round. The caller's "rouge" is written in both cases, so it needs no reset.
    const bool drapeau = session.Running() && session.Drapeau() != TDrapeau::Vert;
    if (rouge != nullptr)
        *rouge = drapeau;
    if (drapeau)
        return Lang().Texte(14700, u"DRAPEAU ROUGE"_s);
    if (enchainement == nullptr || enchainement->Etat() == TEnchainement::TEtat::Inactif)
        return {};
    // The pilots of the round waiting, by car, with their frequencies.
    const TGrid grille = ResultsGrid(session.View());
    QStringList pilotes;
    // Row 0 is skipped as the heading. The grid shows the waiting round because Attend opened it
    // in the session; trimming drops the blanks that empty outer cells leave.
    for (int rangee = 1; rangee < grille.RowCount(); ++rangee)
        pilotes << u"%1 %2 %3"_s
                       .arg(grille.Cell(0, rangee), grille.Cell(1, rangee), grille.Cell(2, rangee))
                       .trimmed();
    const int secondes = enchainement->SecondesRestantes();
    // Seconds are padded to two digits: 65 gives 1:05.
    const QString temps = u"%1:%2"_s.arg(secondes / 60).arg(secondes % 60, 2, 10, QChar(u'0'));
    const QString attente =
        enchainement->Etat() == TEnchainement::TEtat::Pause
            ? Lang().Texte(14714, u"Enchaînement en pause : manche suivante dans %1"_s).arg(temps)
            : Lang().Texte(14709, u"Manche suivante dans %1"_s).arg(temps);
    return pilotes.isEmpty() ? attente : attente + u'\n' + pilotes.join(u"  ·  "_s);
}
