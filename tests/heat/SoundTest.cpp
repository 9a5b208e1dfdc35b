#include "devices/USound.h"
#include "fakes/FakeSound.h"
#include "fakes/TestGlobals.h"
#include "support/USettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Qt Multimedia opens a PulseAudio context once per process and never frees it; the leak
// checker of the sanitizer run must not take that for ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libpulse.so\n";
}

namespace {

class PlaySoundFile : public testing::Test
{
protected:
    PlaySoundFile() { ResetGlobals(); }
    ~PlaySoundFile() override { ResetGlobals(); }

    QString Make(const QString& relative)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    QTemporaryDir dir;
    TFakeSoundOut out;
};

TEST_F(PlaySoundFile, LanguageFolderThenSoundFolderThenDefault)
{
    Settings().Langage = u"English"_s;
    TSoundFilePlayer player(out, dir.path());
    player.PlaySoundFile(u"7"_s);
    EXPECT_TRUE(out.played.isEmpty()) << "no file at all plays nothing";

    const QString fallback = Make(u"default.wav"_s);
    player.PlaySoundFile(u"7"_s);
    const QString common = Make(u"7.wav"_s);
    player.PlaySoundFile(u"7"_s);
    const QString english = Make(u"English/7.wav"_s);
    player.PlaySoundFile(u"7"_s);
    Make(u"Francais/7.wav"_s);
    player.PlaySoundFile(u"7"_s);
    EXPECT_EQ(out.played, (QStringList{fallback, common, english, english}));
}

TEST_F(PlaySoundFile, FoldersShippedWithOtherLetterCaseAreFound)
{
    const QString path = Make(u"francais/Bestlap.wav"_s);
    // The same file, whichever spelling a file system that ignores case gives back.
    EXPECT_EQ(QFileInfo(FindSoundFile(dir.path(), u"Francais"_s, u"bestlap"_s)), QFileInfo(path));
}

// The real output on Qt Multimedia: plays a short file without holding the caller, whether or
// not the machine has an audio device.
TEST(QtSoundOut, PlaysWithoutBlocking)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tone.wav"_s);
    {
        // 0.2 s of silence, 8 kHz mono 8 bits.
        const quint32 samples = 1600;
        QByteArray wav("RIFF");
        const auto le32 = [&wav](quint32 v) {
            for (int i = 0; i < 4; ++i)
                wav.append(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        const auto le16 = [&wav](quint16 v) {
            wav.append(static_cast<char>(v & 0xFF));
            wav.append(static_cast<char>(v >> 8));
        };
        le32(36 + samples);
        wav.append("WAVEfmt ");
        le32(16);
        le16(1);
        le16(1);
        le32(8000);
        le32(8000);
        le16(1);
        le16(8);
        wav.append("data");
        le32(samples);
        wav.append(QByteArray(samples, static_cast<char>(0x80)));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(wav);
    }
    TQtSoundOut out;
    QElapsedTimer timer;
    timer.start();
    out.Play(path);
    out.Play(path); // a new sound cuts the one playing
    EXPECT_LT(timer.elapsed(), 1000);
}

} // namespace
