/*
 * Plays one sound file at a time and reports its end once: the player's end of media, an error or
 * the limit timer, whichever comes first, goes through Fin, which calls OnEnded.
 */
#include "practice/UWordOut.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

#include <algorithm>

TQtWordOut::TQtWordOut()
    : audio_(std::make_unique<QAudioOutput>())
    , player_(std::make_unique<QMediaPlayer>())
{
    player_->setAudioOutput(audio_.get());
    limite_.setSingleShot(true);
    QObject::connect(&limite_, &QTimer::timeout, [this] { Fin(); });
    QObject::connect(
        player_.get(), &QMediaPlayer::mediaStatusChanged, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                Fin();
        });
    QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, [this] { Fin(); });
    QObject::connect(player_.get(), &QMediaPlayer::durationChanged, [this](qint64 duration) {
        // A sound of 2000 ms restarts the limit at 2500 ms; one of 9800 ms is held to 10000.
        if (enCours_ && duration > 0)
            limite_.start(static_cast<int>(std::min<qint64>(duration + EndMarginMs, MaxWaitMs)));
    });
}

TQtWordOut::~TQtWordOut()
{
    // Cleared first, so that a signal raised by stop() no longer reaches OnEnded.
    enCours_ = false;
    player_->stop();
}

void TQtWordOut::Play(const QString& path)
{
    enCours_ = true;
    limite_.start(MaxWaitMs);
    player_->stop();
    player_->setSource(QUrl::fromLocalFile(path));
    player_->play();
}

void TQtWordOut::Fin()
{
    // Each sound ends once, however many of its signals say so.
    if (!enCours_)
        return;
    // Cleared before the callback, so that OnEnded can itself call Play.
    enCours_ = false;
    limite_.stop();
    if (OnEnded)
        OnEnded();
}
