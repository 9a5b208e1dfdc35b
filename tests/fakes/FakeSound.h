#pragma once

#include "devices/USound.h"

#include <QStringList>

// Records the paths it is asked to play.
class TFakeSoundOut : public TSoundOut
{
public:
    void Play(const QString& path) override { played << path; }

    QStringList played;
};

// Records the sound names asked for, in order.
class TFakeSoundPlayer : public TSoundPlayer
{
public:
    void PlaySoundFile(const QString& name) override { played << name; }

    QStringList played;
};
