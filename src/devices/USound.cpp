#include "devices/USound.h"

#include "support/UChemin.h"
#include "support/USettings.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

TQtSoundOut::TQtSoundOut()
    : audio_(std::make_unique<QAudioOutput>())
    , player_(std::make_unique<QMediaPlayer>())
{
    player_->setAudioOutput(audio_.get());
}

TQtSoundOut::~TQtSoundOut()
{
    player_->stop();
}

void TQtSoundOut::Play(const QString& path)
{
    player_->stop();
    player_->setSource(QUrl::fromLocalFile(path));
    player_->play();
}

void TQtSoundOut::PlayAndWait(const QString& path)
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto ended = QObject::connect(player_.get(), &QMediaPlayer::playbackStateChanged, &loop,
                                        [&loop](QMediaPlayer::PlaybackState state) {
                                            if (state == QMediaPlayer::StoppedState)
                                                loop.quit();
                                        });
    const auto failed =
        QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
    // Without an audio device a sound may never report its end: once its length is known it
    // is given that long and a little more.
    const auto waitFor = [](qint64 duration) {
        return static_cast<int>(std::min<qint64>(duration + EndMarginMs, MaxWaitMs));
    };
    const auto measured = QObject::connect(player_.get(), &QMediaPlayer::durationChanged, &limit,
                                           [&limit, waitFor](qint64 duration) {
                                               if (duration > 0)
                                                   limit.start(waitFor(duration));
                                           });
    Play(path);
    if (player_->playbackState() == QMediaPlayer::PlayingState &&
        player_->error() == QMediaPlayer::NoError) {
        if (!limit.isActive())
            limit.start(player_->duration() > 0 ? waitFor(player_->duration()) : MaxWaitMs);
        loop.exec();
    }
    QObject::disconnect(ended);
    QObject::disconnect(failed);
    QObject::disconnect(measured);
}

QString FindSoundFile(const QString& soundFolder, const QString& langage, const QString& name)
{
    const QString candidates[] = {
        Join(Join(soundFolder, langage), name + u".wav"_s),
        Join(soundFolder, name + u".wav"_s),
        Join(soundFolder, u"default.wav"_s),
    };
    for (const QString& candidate : candidates) {
        const QString found = FindPathIgnoringCase(candidate);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

TSoundFilePlayer::TSoundFilePlayer(TSoundOut& out, const QString& soundFolder)
    : out_(out)
    , soundFolder_(soundFolder)
{
}

void TSoundFilePlayer::PlaySoundFile(const QString& name)
{
    const QString path = FindSoundFile(soundFolder_, Settings().Langage, name);
    if (!path.isEmpty())
        out_.Play(path);
}

QString DossierSons()
{
    return Join(Chemin().DossierProgramme(), u"sound"_s);
}
