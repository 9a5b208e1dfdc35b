#pragma once

#include "heat/UHeatSession.h"
#include "live/ULiveServeur.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

class TCourse;
class TDocument;
class TEnchainement;

// The results of a race, and of its heat in the program, as the server hands them out. A change
// only marks what it touched: the documents are rebuilt later, on the event loop, so that a
// passage costs the heat a flag and a timer. A new state goes out at most five times in any
// second; a change that comes when the last second had fewer goes out at once. What goes out
// to the pages already there is the parts of the state that changed (during a heat, mostly
// the heat alone).
class TLiveDiffusion : public QObject, public TLiveContenu
{
    Q_OBJECT

public:
    static constexpr int EnvoisParSeconde = 5;

    // A race read from fichier, without a heat; speeds from each category's track as
    // mesurePiste measures it.
    TLiveDiffusion(TCourse& course, const QString& fichier, THeatSession::TMesurePiste mesurePiste,
                   QObject* parent = nullptr);
    // The open race and its heat, followed through their signals.
    TLiveDiffusion(TDocument& document, THeatSession& session, QObject* parent = nullptr);

    std::optional<QByteArray> Api(const QString& chemin) override;
    // The state as it stands now (every pending change taken in).
    QByteArray Etat();

    // Off, changes are only marked: nothing is built nor sent until it is on again.
    void SetEnService(bool enService);

    // Something changed: the heat alone, or the race (series, rounds, standings).
    void MarqueHeat();
    void MarqueCourse();
    // The heats in sequence, whose next heat the heat's band tells; null for none.
    void SetEnchainement(const TEnchainement* enchainement);
    // The season open in the program (JsonSeason), null when none is.
    void SetSaison(const QJsonValue& saison);

signals:
    // The whole state and, with "version", its parts that changed since the last time, at
    // most EnvoisParSeconde times a second.
    void EtatChange(const QByteArray& etat, const QByteArray& changement);

private:
    TCourse& Course() const { return course_(); }
    void Planifie();
    void Publie();
    void MetAJour();
    QJsonObject Parties() const;

    std::function<TCourse&()> course_;
    QString fichier_; // empty: the race's own file name
    const THeatSession* session_ = nullptr;
    const TEnchainement* enchainement_ = nullptr;
    THeatSession::TMesurePiste mesurePiste_;
    bool enService_ = true;
    bool heatSale_ = true;
    bool courseSale_ = true;
    QJsonObject heat_;
    QJsonObject series_;
    QJsonArray standings_;
    QJsonArray rounds_;
    QJsonValue season_;
    QByteArray etat_;
    QByteArray etatPublie_;
    QMap<QString, QByteArray> partiesPubliees_; // each part as it last went out
    QTimer envoi_;
    QElapsedTimer horloge_;
    std::deque<qint64> envois_; // when the last sends went, oldest first
};
