/*
 * Finds a sound file by name and plays it on the default audio output. TSoundFilePlayer resolves
 * the name through FindSoundFile, then hands the path to whichever TSoundOut it was given, which
 * must outlive it.
 */
#include "devices/USound.h"

#include "support/UChemin.h"
#include "support/USettings.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

using namespace Qt::StringLiterals;

bool AudioOutputPresent()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

TQtSoundOut::TQtSoundOut()
    : audio_(std::make_unique<QAudioOutput>())
    , player_(std::make_unique<QMediaPlayer>())
{
    // The player only borrows the output; audio_ is declared before player_ so that it is
    // destroyed after it.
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

QString FindSoundFile(const QString& soundFolder, const QString& langage, const QString& name)
{
    const QString candidates[] = {
        Join(Join(soundFolder, langage), name + u".wav"_s),
        Join(soundFolder, name + u".wav"_s),
        Join(soundFolder, u"default.wav"_s),
    };
    // The order is the priority: the first candidate found wins.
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
    // The language is read at each call, so a changed setting applies from the next sound.
    const QString path = FindSoundFile(soundFolder_, Settings().Langage, name);
    if (!path.isEmpty())
        out_.Play(path);
}

QString DossierSons()
{
    return Join(Chemin().DossierFournis(), u"sound"_s);
}
