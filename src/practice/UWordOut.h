#pragma once

#include "practice/ULapRecord.h"

#include <QTimer>

#include <memory>

class QAudioOutput;
class QMediaPlayer;

// Word files through Qt Multimedia, each reporting its end. Without an audio device a sound may
// never report it: a sound is given its length and a margin, at most MaxWaitMs, then counts as
// ended.
class TQtWordOut : public TWordOut
{
public:
    static constexpr int MaxWaitMs = 10000;
    static constexpr int EndMarginMs = 500;

    TQtWordOut();
    ~TQtWordOut() override;

    void Play(const QString& path) override;

private:
    void Fin();

    std::unique_ptr<QAudioOutput> audio_;
    std::unique_ptr<QMediaPlayer> player_;
    QTimer limite_;
    bool enCours_ = false;
};
