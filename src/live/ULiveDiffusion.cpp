/*
 * Keeps the JSON of the race and its heat up to date and hands it out in two ways: pushed through
 * a signal, or returned when a path is asked for. Signals only set one of two dirty marks and plan
 * a single timer; when it fires, the marked parts are rebuilt, compared with what last went out,
 * and sent if they differ. A request takes the same rebuild step first, so it sees pending changes
 * without waiting for the timer. The times of the recent sends are kept to space the next ones.
 */
#include "live/ULiveDiffusion.h"

#include "heat/UEnchainement.h"

#include "document/UDocument.h"
#include "heat/UHeatSession.h"
#include "live/ULiveJson.h"
#include "model/UCourse.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QByteArray Compact(const QJsonObject& objet)
{
    return QJsonDocument(objet).toJson(QJsonDocument::Compact);
}

QByteArray Compact(const QJsonArray& tableau)
{
    return QJsonDocument(tableau).toJson(QJsonDocument::Compact);
}

// A number of the path: at most four digits, no leading zero.
const QString Numero = u"([1-9][0-9]{0,3})"_s;

} // namespace

// The race is held by reference and must outlive this object. No signal is followed here: the
// caller has to mark the changes. Both marks start set, so the first request or send builds
// everything.
TLiveDiffusion::TLiveDiffusion(TCourse& course, const QString& fichier,
                               THeatSession::TMesurePiste mesurePiste, QObject* parent)
    : QObject(parent)
    , course_([&course]() -> TCourse& { return course; })
    , fichier_(fichier)
    , mesurePiste_(std::move(mesurePiste))
{
    // One shot for each planned send: an active timer means that a send is already on its way.
    envoi_.setSingleShot(true);
    connect(&envoi_, &QTimer::timeout, this, &TLiveDiffusion::Publie);
    horloge_.start();
}

// The race is asked of the document at each use, so a race opened later is followed without
// keeping a stale reference.
TLiveDiffusion::TLiveDiffusion(TDocument& document, THeatSession& session, QObject* parent)
    : QObject(parent)
    , course_([&document]() -> TCourse& { return document.Course(); })
    , session_(&session)
    , mesurePiste_(
          [&session](const TCategorie& categorie) { return session.MesurePiste(categorie); })
{
    envoi_.setSingleShot(true);
    connect(&envoi_, &QTimer::timeout, this, &TLiveDiffusion::Publie);
    horloge_.start();

    connect(&session, &THeatSession::Change, this, [this](THeatChange change) {
        // The switch sorts by cost: the first group rebuilds the heat alone, the second also the
        // series, standings and rounds. The last group touches nothing in these documents.
        switch (change) {
        case THeatChange::Tables:
        case THeatChange::Clock:
        case THeatChange::Drapeau:
            MarqueHeat();
            break;
        case THeatChange::Running:
        case THeatChange::ASauver:
            MarqueCourse();
            break;
        case THeatChange::PassageQueue:
        case THeatChange::LapZBox:
        case THeatChange::Depart:
            break;
        }
    });
    connect(&document, &TDocument::MancheEnCours, this, &TLiveDiffusion::MarqueHeat);
    // Each of these can alter the series, the standings or the list of rounds, so all of them mark
    // the whole race.
    const auto course = [this] { MarqueCourse(); };
    connect(&document, &TDocument::CourseRemplacee, this, course);
    connect(&document, &TDocument::CategorieAjoutee, this, course);
    connect(&document, &TDocument::CategorieChangee, this, course);
    connect(&document, &TDocument::CategorieSupprimee, this, course);
    connect(&document, &TDocument::PiloteAjoute, this, course);
    connect(&document, &TDocument::PiloteChange, this, course);
    connect(&document, &TDocument::PiloteSupprime, this, course);
    connect(&document, &TDocument::SerieAjoutee, this, course);
    connect(&document, &TDocument::SerieChangee, this, course);
    connect(&document, &TDocument::SerieSupprimee, this, course);
    connect(&document, &TDocument::MancheAjoutee, this, course);
    connect(&document, &TDocument::MancheChangee, this, course);
    connect(&document, &TDocument::MancheSupprimee, this, course);
    connect(&document, &TDocument::HeatRunningChange, this, course);
}

void TLiveDiffusion::SetEnchainement(const TEnchainement* enchainement)
{
    enchainement_ = enchainement;
    if (enchainement_ != nullptr)
        connect(enchainement_, &TEnchainement::Change, this, &TLiveDiffusion::MarqueHeat);
}

void TLiveDiffusion::MarqueHeat()
{
    heatSale_ = true;
    Planifie();
}

void TLiveDiffusion::MarqueCourse()
{
    // The series name the next round, and the heat may have let its round go.
    courseSale_ = true;
    heatSale_ = true;
    Planifie();
}

void TLiveDiffusion::SetSaison(const QJsonValue& saison)
{
    // The same season again costs no rebuild and no send.
    if (saison == season_)
        return;
    season_ = saison;
    // The state is built again from its parts, the race's as they are.
    heatSale_ = true;
    Planifie();
}

// Going off cancels the planned send but leaves the marks as they are; going on plans a send when
// one of them is still set.
void TLiveDiffusion::SetEnService(bool enService)
{
    enService_ = enService;
    if (!enService_)
        envoi_.stop();
    else if (heatSale_ || courseSale_)
        Planifie();
}

void TLiveDiffusion::Planifie()
{
    // Changes that come while a send is planned join it, as the documents are built only when the
    // timer fires.
    if (!enService_ || envoi_.isActive())
        return;
    const qint64 maintenant = horloge_.elapsed();
    qint64 attente = 0;
    // With sends at 0, 100, 200, 300 and 400 ms, a change at 450 waits 550 ms, until the oldest is
    // a second old. An oldest send already past its second would give a negative wait, hence the
    // max.
    if (static_cast<int>(envois_.size()) >= EnvoisParSeconde)
        attente = std::max<qint64>(0, envois_.front() + 1000 - maintenant);
    // Even a wait of 0 goes through the event loop, so several marks set in one call make one
    // send.
    envoi_.start(static_cast<int>(attente));
}

QJsonObject TLiveDiffusion::Parties() const
{
    return {
        {u"version"_s, 1},
        {u"race"_s,
         QFileInfo(fichier_.isEmpty() ? Course().NomFichier() : fichier_).completeBaseName()},
        {u"heat"_s, heat_},
        {u"series"_s, series_},
        {u"standings"_s, standings_},
        {u"rounds"_s, rounds_},
        {u"season"_s, season_},
    };
}

// Takes in the pending marks and clears them; with none set it costs nearly nothing, so each
// request can call it. A race change marks the heat as well, through MarqueCourse.
void TLiveDiffusion::MetAJour()
{
    if (courseSale_) {
        TCourse& course = Course();
        series_ = JsonSeries(course, session_);
        standings_ = JsonAllStandings(course);
        rounds_ = JsonRounds(course);
    }
    if (heatSale_)
        heat_ = JsonHeat(session_, enchainement_);
    if (courseSale_ || heatSale_)
        etat_ = Compact(Parties());
    courseSale_ = false;
    heatSale_ = false;
}

// Sends the state when it differs from the last one sent. The marks can't decide this: a request
// may have cleared them already, with the new state still unsent.
void TLiveDiffusion::Publie()
{
    MetAJour();
    // What went out last, not what a request of a page had built meanwhile.
    if (etat_ == etatPublie_)
        return;
    etatPublie_ = etat_;
    QJsonObject changement{{u"version"_s, 1}};
    const QJsonObject parties = Parties();
    for (auto partie = parties.constBegin(); partie != parties.constEnd(); ++partie) {
        // A JSON document holds an object or an array, but a part can be a plain string, a number
        // or null, so each is wrapped in an array to be compared as bytes.
        const QByteArray octets = Compact(QJsonArray{partie.value()});
        // A part that never went out has empty bytes here, which no wrapped value equals, so the
        // first send carries them all.
        if (partiesPubliees_.value(partie.key()) != octets) {
            partiesPubliees_.insert(partie.key(), octets);
            changement.insert(partie.key(), partie.value());
        }
    }
    const qint64 maintenant = horloge_.elapsed();
    // Sends a full second old no longer count against the limit.
    while (!envois_.empty() && envois_.front() + 1000 <= maintenant)
        envois_.pop_front();
    envois_.push_back(maintenant);
    // Planifie reads the front as the send that must age before the next one, so no more than
    // EnvoisParSeconde are kept.
    while (static_cast<int>(envois_.size()) > EnvoisParSeconde)
        envois_.pop_front();
    emit EtatChange(etat_, Compact(changement));
}

// Works when the service is off too, and leaves etatPublie_ alone, so the pages still get this
// state at the next send.
QByteArray TLiveDiffusion::Etat()
{
    MetAJour();
    return etat_;
}

// Answers from the cached parts, except a single round, which is built for each request. An
// unknown path or a number past the end gives nothing.
std::optional<QByteArray> TLiveDiffusion::Api(const QString& chemin)
{
    MetAJour();
    if (chemin == u"/api/state"_s)
        return etat_;
    if (chemin == u"/api/heat"_s)
        return Compact(heat_);
    if (chemin == u"/api/series"_s)
        return Compact(series_);
    if (chemin == u"/api/standings"_s)
        return Compact(standings_);
    if (chemin == u"/api/rounds"_s)
        return Compact(rounds_);
    if (chemin == u"/api/season"_s)
        return season_.isObject() ? Compact(season_.toObject()) : QByteArray("null");
    static const QRegularExpression classement(u"^/api/standings/"_s + Numero + u'$');
    if (const QRegularExpressionMatch trouve = classement.match(chemin); trouve.hasMatch()) {
        // The pattern lets through only 1 to 9999, so the conversion can't fail and numero - 1 is
        // never negative; the upper bound is left to check.
        const int numero = trouve.captured(1).toInt();
        if (numero > standings_.size())
            return std::nullopt;
        return Compact(standings_[numero - 1].toObject());
    }
    static const QRegularExpression manche(u"^/api/rounds/"_s + Numero + u'/' + Numero + u'/' +
                                           Numero + u'$');
    // JsonRound checks the three numbers against the race; when it finds no such round, control
    // falls to the final return.
    if (const QRegularExpressionMatch trouve = manche.match(chemin); trouve.hasMatch())
        if (const std::optional<QJsonObject> round =
                JsonRound(Course(), trouve.captured(1).toInt(), trouve.captured(2).toInt(),
                          trouve.captured(3).toInt(), mesurePiste_))
            return Compact(*round);
    return std::nullopt;
}
