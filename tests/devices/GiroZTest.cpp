/*
 * Checks how TGiroZ loads a timing library at run time, calls its exports and turns the messages
 * it posts into Passage signals. TestLibrary opens the same library file as TGiroZ, so both see
 * one shared state: through it a test chooses the answer, counts calls and posts messages from the
 * library's side. Creating a TestLibrary resets that state, so it comes before the calls being
 * measured. Passages travel through the event loop, hence the waits in the last tests.
 */
#include "devices/UGiroZ.h"
#include "fakes/WaitFor.h"
#include "support/UChemin.h"

#include "fakes/LogLines.h"
#include "fakes/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

// On Windows these try the vendor library's Windows contract (gzeventu.dll, passages as window
// messages), under names that say so.
#ifdef Q_OS_WIN
#define GIROZ_TEST(name) TEST(WindowsGiroZ, name)
#else
#define GIROZ_TEST(name) TEST(GiroZ, name)
#endif

namespace {

const QString FullDir = QString::fromUtf8(GIROZ_FULL_DIR);
// This library loads but lacks gzevent_connect and gzevent_disconnect, while its port and start
// functions work.
const QString PartialDir = QString::fromUtf8(GIROZ_PARTIAL_DIR);
const QList<TSerialPortEntry> TwoPorts{{1, u"/dev/ttyUSB0"_s}, {2, u"/dev/ttyS0"_s}};

// The test-only functions of the test library loaded from one folder.
class TestLibrary
{
public:
    explicit TestLibrary(const QString& dir)
        : library_(Join(dir, TGiroZ::LibraryFileName()))
    {
        // Each cast must match the signature of the exported function: resolve gives back an
        // untyped pointer, so the compiler cannot check it.
        reset_ = reinterpret_cast<void (*)(std::int32_t)>(library_.resolve("gztest_reset"));
        calls_ = reinterpret_cast<int (*)(const char*)>(library_.resolve("gztest_calls"));
        portName_ = reinterpret_cast<const char* (*)()>(library_.resolve("gztest_port_name"));
        post_ = reinterpret_cast<int (*)(std::uint32_t, std::uintptr_t, std::intptr_t)>(
            library_.resolve("gztest_post"));
        // A library without these test functions stops the test here with the loader's own text,
        // rather than crashing later on a null pointer.
        if (!reset_ || !calls_ || !portName_ || !post_)
            throw std::runtime_error(library_.errorString().toStdString());
        reset_(1);
    }

    // The reset also clears the call counters, so counts read later start from the last Answer.
    void Answer(std::int32_t result) { reset_(result); }
    int Calls(const char* function) const { return calls_(function); }
    const char* PortName() const { return portName_(); }
    bool Post(std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam = 0)
    {
        // True means that the library accepted the post, not that a link received it: the answer
        // is also true once the link is gone.
        return post_(msg, wparam, lparam) == 1;
    }

private:
    QLibrary library_;
    void (*reset_)(std::int32_t) = nullptr;
    int (*calls_)(const char*) = nullptr;
    const char* (*portName_)() = nullptr;
    int (*post_)(std::uint32_t, std::uintptr_t, std::intptr_t) = nullptr;
};

GIROZ_TEST(WithoutTheLibraryEveryOperationFails)
{
    QTemporaryDir empty;
    TGiroZ giroz(empty.path(), TwoPorts);
    EXPECT_FALSE(giroz.Loaded());
    EXPECT_EQ(giroz.Ports(), (QStringList{u"Auto"_s, u"1"_s, u"2"_s}));
    EXPECT_FALSE(giroz.SetPort(1));
    EXPECT_FALSE(giroz.Connect());
    EXPECT_FALSE(giroz.StartRace());
    EXPECT_FALSE(giroz.StopRace());
    EXPECT_FALSE(giroz.Disconnect());
    EXPECT_FALSE(giroz.Connected());
}

GIROZ_TEST(LibraryInTheCurrentFolderIsNotLoaded)
{
    QTemporaryDir program;
    const QString before = QDir::currentPath();
    // The full library sits in the current folder while the link is built, but the program folder
    // is empty. A loader that searched the current folder would find it, and the expectations
    // below would fail.
    ASSERT_TRUE(QDir::setCurrent(FullDir));
    TGiroZ giroz(program.path(), {});
    QDir::setCurrent(before);
    EXPECT_FALSE(giroz.Loaded());
    EXPECT_FALSE(giroz.Connect());
}

GIROZ_TEST(PortNameIsComNOrNoNameForAutomatic)
{
    TestLibrary library(FullDir);
    TGiroZ giroz(FullDir, TwoPorts);
    ASSERT_TRUE(giroz.Loaded());

    // Port 3 is not in the list given to the constructor, yet it is accepted: the name is built
    // from the number. Port 0 is the automatic choice and passes a null name.
    EXPECT_TRUE(giroz.SetPort(3));
    ASSERT_NE(library.PortName(), nullptr);
    EXPECT_STREQ(library.PortName(), "COM3");

    EXPECT_TRUE(giroz.SetPort(0));
    EXPECT_EQ(library.PortName(), nullptr);
    EXPECT_EQ(library.Calls("gzevent_port_name"), 2);
}

GIROZ_TEST(OnlyOneMeansSuccess)
{
    TestLibrary library(FullDir);
    TGiroZ giroz(FullDir, {});
    // 2 and -1 count as true in C, so a plain truth test on the answer would take them for
    // success.
    for (const std::int32_t answer : {0, 2, -1}) {
        library.Answer(answer);
        EXPECT_FALSE(giroz.SetPort(1)) << answer;
        EXPECT_FALSE(giroz.Connect()) << answer;
        EXPECT_FALSE(giroz.StartRace()) << answer;
        EXPECT_FALSE(giroz.StopRace()) << answer;
        EXPECT_FALSE(giroz.Disconnect()) << answer;
        EXPECT_FALSE(giroz.Connected());
    }
    library.Answer(1);
    EXPECT_TRUE(giroz.Connect());
    EXPECT_TRUE(giroz.Connected());
    EXPECT_TRUE(giroz.StartRace());
    EXPECT_TRUE(giroz.StopRace());
    EXPECT_EQ(library.Calls("gzevent_start"), 1);
    EXPECT_EQ(library.Calls("gzevent_stop"), 1);
}

GIROZ_TEST(MissingExportsFailWithoutACall)
{
    // Creating it sets the answer to 1, so the failures below come from the absent exports and not
    // from a refusal. Starting succeeds even though no connection was made.
    TestLibrary library(PartialDir);
    TGiroZ giroz(PartialDir, {});
    ASSERT_TRUE(giroz.Loaded());
    EXPECT_FALSE(giroz.Connect());
    EXPECT_FALSE(giroz.Disconnect());
    EXPECT_TRUE(giroz.SetPort(2));
    EXPECT_TRUE(giroz.StartRace());
}

GIROZ_TEST(FailedConnectionSaysWhy)
{
    QTemporaryDir empty;
    const auto libraryIn = [](const QString& dir) {
        return QFileInfo(Join(dir, TGiroZ::LibraryFileName())).absoluteFilePath();
    };
    const struct
    {
        QString dir;
        std::int32_t answer;
        QString lastError;
    } cases[] = {
        {empty.path(), 1,
         u"GiroZ : gzevent_connect indisponible : bibliothèque "_s + libraryIn(empty.path()) +
             u" absente"_s},
        {PartialDir, 1,
         u"GiroZ : gzevent_connect indisponible : absente de "_s + libraryIn(PartialDir)},
        {FullDir, 0, u"GiroZ : gzevent_connect a répondu 0"_s},
        {FullDir, -1, u"GiroZ : gzevent_connect a répondu -1"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastError.toStdString());
        // Built for the full folder only: in the empty one the constructor of TestLibrary would
        // throw.
        std::unique_ptr<TestLibrary> library;
        if (c.dir == FullDir) {
            library = std::make_unique<TestLibrary>(FullDir);
            library->Answer(c.answer);
        }
        TGiroZ giroz(c.dir, {});
        EXPECT_EQ(giroz.State(), TDeviceState::Closed) << giroz.LastError().toStdString();
        // Marked after construction, so the comparison below shows that one failed connection logs
        // exactly one line, with the same text as LastError.
        const TLogMark log;
        EXPECT_FALSE(giroz.Connect());
        EXPECT_EQ(giroz.State(), TDeviceState::Failed);
        EXPECT_EQ(giroz.LastError(), c.lastError);
        EXPECT_EQ(log.Since(), QStringList{c.lastError});
    }
}

GIROZ_TEST(StateFollowsConnectStartStopAndDisconnect)
{
    TestLibrary library(FullDir);
    TGiroZ giroz(FullDir, {});
    const struct
    {
        const char* step;
        std::function<bool()> action;
        TDeviceState state;
    } steps[] = {
        {"connect", [&] { return giroz.Connect(); }, TDeviceState::Ready},
        {"start", [&] { return giroz.StartRace(); }, TDeviceState::Running},
        {"stop", [&] { return giroz.StopRace(); }, TDeviceState::Ready},
        {"disconnect", [&] { return giroz.Disconnect(); }, TDeviceState::Closed},
    };
    // The steps run in order on one link, each starting from the state that the previous one left.
    for (const auto& s : steps) {
        EXPECT_TRUE(s.action()) << s.step;
        EXPECT_EQ(giroz.State(), s.state) << s.step;
    }
    EXPECT_TRUE(giroz.LastError().isEmpty());

    library.Answer(0);
    EXPECT_FALSE(giroz.StartRace());
    EXPECT_EQ(giroz.State(), TDeviceState::Failed);
    EXPECT_EQ(giroz.LastError(), u"GiroZ : gzevent_start a répondu 0"_s);
}

GIROZ_TEST(PassagesReachTheGuiThreadWithTheLaneInTheHighBits)
{
    TestLibrary library(FullDir);
    TGiroZ giroz(FullDir, {});
    ASSERT_TRUE(giroz.Connect());
    QList<int> lanes;
    QObject::connect(&giroz, &TGiroZ::Passage, [&](int lane) { lanes << lane; });

    const struct
    {
        std::uint32_t msg;
        std::uintptr_t wparam;
    } posts[] = {
        {1027, 0x0002'1234}, // third lane, whatever the low bits
        {1027, 0x0000'FFFF}, // first lane
        {1026, 0x0005'0000}, // not a passage
        {1027, 0xFFFF'0000}, // last possible lane
    };
    // The lane is wparam shifted right by 16 bits, counted from zero: 0x00021234 gives 2, and
    // 0xFFFF0000 gives 65535, not -1.
    for (const auto& post : posts)
        ASSERT_TRUE(library.Post(post.msg, post.wparam));

    // Posted from the library's thread, handled by the event loop of this one, in order.
    EXPECT_TRUE(lanes.isEmpty());
    // Three of the four posts count, as 1026 is dropped. The wait ends as soon as they have
    // arrived.
    EXPECT_TRUE(WaitFor([&lanes] { return lanes.size() == 3; }, 5000));
    EXPECT_EQ(lanes, (QList<int>{2, 0, 65535}));
}

GIROZ_TEST(DestroyAfterConnectDisconnectsOnce)
{
    TestLibrary library(FullDir);
    {
        TGiroZ giroz(FullDir, {});
        ASSERT_TRUE(giroz.Connect());
    }
    EXPECT_EQ(library.Calls("gzevent_disconnect"), 1);

    // The counters restart here, for the case where the destructor finds the link already
    // disconnected.
    library.Answer(1);
    {
        TGiroZ giroz(FullDir, {});
        ASSERT_TRUE(giroz.Connect());
        giroz.Disconnect();
    }
    EXPECT_EQ(library.Calls("gzevent_disconnect"), 1);

    library.Answer(1);
    {
        // A link that was never connected makes no disconnect call.
        TGiroZ giroz(FullDir, {});
    }
    EXPECT_EQ(library.Calls("gzevent_disconnect"), 0);
}

GIROZ_TEST(PassagePostedToALinkThatIsGoneIsDropped)
{
    TestLibrary library(FullDir);
    auto giroz = std::make_unique<TGiroZ>(FullDir, QList<TSerialPortEntry>{});
    ASSERT_TRUE(giroz->Connect());
    int passages = 0;
    QObject::connect(giroz.get(), &TGiroZ::Passage, [&](int) { ++passages; });
    ASSERT_TRUE(library.Post(1027, 0x0001'0000));
    // One message is already queued when the link goes, and another is posted with no link left.
    // Neither may reach the handler, which would count it.
    giroz.reset();
    ASSERT_TRUE(library.Post(1027, 0x0001'0000));
    // The event loop runs a while: whatever was posted is handled by then.
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(passages, 0);

    // A later link must not inherit messages meant for the one before it.
    TGiroZ next(FullDir, {});
    QObject::connect(&next, &TGiroZ::Passage, [&](int) { ++passages; });
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(passages, 0);
}

} // namespace
