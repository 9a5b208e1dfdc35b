#pragma once

#include <QString>

#include <memory>

// The program's audio output. Play returns at once and a new sound cuts off the one playing.
class TSoundOut
{
public:
    virtual ~TSoundOut() = default;
    virtual void Play(const QString& path) = 0;
};

class QAudioOutput;
class QMediaPlayer;

// Sound through Qt Multimedia. Without an audio device nothing is heard.
class TQtSoundOut : public TSoundOut
{
public:
    TQtSoundOut();
    ~TQtSoundOut() override;

    void Play(const QString& path) override;

private:
    std::unique_ptr<QAudioOutput> audio_;
    std::unique_ptr<QMediaPlayer> player_;
};

// The system has an audio output to play the sounds on (none under Wine, or with no sound card).
bool AudioOutputPresent();

// Plays the program's sounds by name.
class TSoundPlayer
{
public:
    virtual ~TSoundPlayer() = default;
    virtual void PlaySoundFile(const QString& name) = 0;
};

// The sound files under a "sound" folder: first the language's sub-folder, then the folder
// itself, then "default.wav". Empty when none of the three exists.
QString FindSoundFile(const QString& soundFolder, const QString& langage, const QString& name);

// Finds each name with FindSoundFile in the given folder and the current language setting and
// plays it without waiting; a name with no file at all plays nothing.
class TSoundFilePlayer : public TSoundPlayer
{
public:
    TSoundFilePlayer(TSoundOut& out, const QString& soundFolder);
    void PlaySoundFile(const QString& name) override;

private:
    TSoundOut& out_;
    QString soundFolder_;
};

// The "sound" folder of the files shipped with the program.
QString DossierSons();
