// The LapZ frame parser, fed in arbitrary pieces: the same frames whatever the pieces, never a
// passage that was not a well-formed passage frame, never more than a frame's worth of bytes
// kept between arrivals.
#include "FuzzSupport.h"

#include "devices/ULapZ.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSerialTransport.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype LongestFrame = 11;

struct TParserRun
{
    TFakeSerialTransport transport;
    TFakeNotifier notifier;
    TLapZ lapz{transport, notifier};
    QStringList events;
    QList<QPair<int, int>> passages;

    TParserRun()
    {
        QObject::connect(&lapz, &TLapZ::Passage, [this](int id, int time) {
            events << u"P %1 %2"_s.arg(id).arg(time);
            passages.append({id, time});
        });
        QObject::connect(&lapz, &TLapZ::Valeur,
                         [this](int value) { events << u"U %1"_s.arg(value); });
        QObject::connect(&lapz, &TLapZ::IdLu, [this](int id) { events << u"H %1"_s.arg(id); });
        QObject::connect(&lapz, &TLapZ::IdEcrit, [this](int id) { events << u"O %1"_s.arg(id); });
    }
};

// The passage frames of the stream, in order.
QList<QPair<int, int>> WellFormedPassages(const QByteArray& stream)
{
    static const QRegularExpression frame(u"#P([0-9A-Fa-f]{2})([0-9A-Fa-f]{6})\\$"_s);
    QList<QPair<int, int>> passages;
    auto matches = frame.globalMatch(QString::fromLatin1(stream));
    while (matches.hasNext()) {
        const auto match = matches.next();
        passages.append(
            {match.captured(1).toInt(nullptr, 16), match.captured(2).toInt(nullptr, 16)});
    }
    return passages;
}

bool IsSubsequence(const QList<QPair<int, int>>& part, const QList<QPair<int, int>>& whole)
{
    qsizetype next = 0;
    for (const auto& item : part) {
        while (next < whole.size() && whole[next] != item)
            ++next;
        if (next == whole.size())
            return false;
        ++next;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses how the rest is cut into arrivals.
    const int pattern = data[0];
    const QByteArray stream = InputBytes(data + 1, size - 1);

    TParserRun whole;
    whole.lapz.Receive(stream);
    Require(whole.lapz.Buffer().size() < LongestFrame, "more than a frame kept");

    TParserRun pieces;
    qsizetype at = 0;
    for (int piece = 1; at < stream.size(); ++piece) {
        const qsizetype length = 1 + (pattern * piece * 7 + piece) % 16;
        pieces.lapz.Receive(stream.mid(at, length));
        Require(pieces.lapz.Buffer().size() < LongestFrame, "more than a frame kept");
        at += length;
    }
    Require(pieces.events == whole.events, "the frames depend on how the bytes arrive");
    Require(IsSubsequence(whole.passages, WellFormedPassages(stream)),
            "a passage that was no well-formed passage frame");
    return 0;
}
