/*
 * Holds the rounds of a race: who drives, what each pilot achieved, how they rank, and how that
 * goes to and from a tagged stream. Results sit in parallel arrays indexed like Pilotes; Classer
 * reads them to fill Ordre, which neither saving nor loading touches. Saving writes tagged fields
 * up to an end mark, and loading loops on tags until that mark, so fields may come in any order
 * and unknown ones are skipped. The list of rounds wraps them in the same scheme.
 */
#include "model/UManche.h"

#include "support/Str_.h"
#include "support/Stream_.h"
#include "support/ULang.h"

#include <QtEndian>

#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// These numbers are stored in the files: renumbering one makes saved rounds unreadable, and a new
// field needs a number not used here.
enum TMancheTag : std::int32_t {
    TagLibelle = 2,
    TagPilotes = 3,
    TagTerminee = 4,
    TagResultats = 5,
    TagDuree = 6,
    TagFinale = 7,
};

constexpr std::int32_t TagManches = 1;
// A round without fields still takes two 4-byte end marks, the base object's and its own.
constexpr qint64 MinMancheBytes = 8;
// Laps, total time and best lap of one pilot.
constexpr qint64 MinResultatBytes = 4 + 8 + 8;
constexpr qint64 LapBytes = 8;
constexpr qint64 PairBytes = 8;

// Lets ranking and saving work on result arrays shorter than Pilotes: a missing entry reads as
// fallback. Only the upper end is checked, so index must not be negative.
template <typename T> T ValueAt(const std::vector<T>& values, qsizetype index, T fallback)
{
    return index < static_cast<qsizetype>(values.size()) ? values[static_cast<std::size_t>(index)]
                                                         : fallback;
}

// The laps of one pilot go out and come in as one block: a round is mostly lap times.
void WriteLaps(QIODevice& stream, const TTimeArray& laps, std::int32_t count)
{
    // Sized from count and filled with zeros, so the block agrees with the count written before
    // it: with count 3 and two stored times, the third goes out as 0.0, and times beyond count are
    // dropped.
    QByteArray bytes(count * LapBytes, '\0');
    char* out = bytes.data();
    for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(laps.size()); ++i) {
        quint64 bits = 0;
        std::memcpy(&bits, &laps[static_cast<std::size_t>(i)], sizeof bits);
        qToLittleEndian(bits, out + i * LapBytes);
    }
    if (stream.write(bytes) != bytes.size())
        throw EStreamError(stream.pos(), u"write failed: %1"_s.arg(stream.errorString()));
}

TTimeArray ReadLaps(QIODevice& stream, std::int32_t count)
{
    // Comes before the read so that a damaged count is refused before memory is claimed for it.
    CheckCount(stream, count, LapBytes, u"lap"_s);
    const qint64 position = stream.pos();
    const QByteArray bytes = stream.read(count * LapBytes);
    if (bytes.size() != count * LapBytes)
        throw EStreamError(position, u"unexpected end of data in the lap times"_s);
    TTimeArray laps(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const quint64 bits = qFromLittleEndian<quint64>(bytes.constData() + i * LapBytes);
        std::memcpy(&laps[static_cast<std::size_t>(i)], &bits, sizeof bits);
    }
    return laps;
}

} // namespace

std::int32_t PilotPairValue(const QString& text)
{
    return StrToIntDef(text, 0);
}

int IndexOfPilotPair(const QStringList& pilotes, std::int32_t id)
{
    for (qsizetype i = 0; i < pilotes.size(); ++i)
        if (PilotPairValue(pilotes[i]) == id)
            return static_cast<int>(i);
    return -1;
}

// The size of pilotes sets the count, and a shorter freqIndex is padded with 0: three pilots with
// the single index "1" go out with 1, 0, 0.
void WritePilotPairs(QIODevice& stream, std::int32_t tag, const QStringList& pilotes,
                     const QStringList& freqIndex)
{
    WriteIntField(stream, tag, static_cast<std::int32_t>(pilotes.size()));
    for (qsizetype i = 0; i < pilotes.size(); ++i) {
        WriteInt(stream, PilotPairValue(pilotes[i]));
        WriteInt(stream, PilotPairValue(freqIndex.value(i)));
    }
}

void ReadPilotPairs(QIODevice& stream, QStringList& pilotes, QStringList& freqIndex)
{
    std::int32_t count = 0;
    ReadIntField(stream, count);
    CheckCount(stream, count, PairBytes, u"pilot"_s);
    // Cleared only once the count has passed, so a refused count leaves both lists as they were.
    pilotes.clear();
    freqIndex.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        pilotes.append(QString::number(ReadInt(stream)));
        freqIndex.append(QString::number(ReadInt(stream)));
    }
}

std::int32_t TManche::PiloteId(int i) const
{
    return PilotPairValue(Pilotes.value(i));
}

int TManche::FreqIdx(int i) const
{
    return PilotPairValue(FreqIndex.value(i));
}

int TManche::IndexOfPilote(std::int32_t id) const
{
    return IndexOfPilotPair(Pilotes, id);
}

void TManche::SetPilotes(const QStringList& pilotes)
{
    Pilotes = pilotes;
    const auto count = static_cast<std::size_t>(pilotes.size());
    Tours.resize(count, 0);
    TempsParTour.resize(count);
    TempsTotal.resize(count, 0);
    MeilleurTour.assign(count, PasDeMeilleurTour);
}

// Starts from the order of Pilotes and swaps neighbours until a pass changes nothing. Laps 10, 12,
// 12 with totals 280, 300, 290 go from 0 1 2 to 1 2 0, then to 2 1 0. Loading does not call it, so
// it has to run before Ordre is read.
void TManche::Classer()
{
    const qsizetype count = Pilotes.size();
    Ordre.resize(static_cast<std::size_t>(count));
    for (qsizetype i = 0; i < count; ++i)
        Ordre[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(i);
    // Must stay strict: if equal pilots counted as behind each other, they would be swapped on
    // every pass and the loop would not end.
    const auto behind = [this](std::int32_t a, std::int32_t b) {
        const std::int32_t lapsA = ValueAt(Tours, a, 0);
        const std::int32_t lapsB = ValueAt(Tours, b, 0);
        return lapsA < lapsB ||
               (lapsA == lapsB && ValueAt(TempsTotal, a, 0.0) > ValueAt(TempsTotal, b, 0.0));
    };
    // An exchange sort: only strictly better pilots move up, so ties keep their order.
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (qsizetype k = 0; k + 1 < count; ++k) {
            auto& a = Ordre[static_cast<std::size_t>(k)];
            auto& b = Ordre[static_cast<std::size_t>(k + 1)];
            if (behind(a, b)) {
                std::swap(a, b);
                exchanged = true;
            }
        }
    }
}

void TManche::SaveToStream(QIODevice& stream) const
{
    TMemObject::SaveToStream(stream);
    WriteStrField(stream, TagLibelle, Libelle);
    WritePilotPairs(stream, TagPilotes, Pilotes, FreqIndex);
    WriteByteField(stream, TagTerminee, Terminee);
    WriteByteField(stream, TagFinale, Finale);
    WriteIntField(stream, TagDuree, Duree);
    // One result per pilot, whatever the arrays hold, so that the file always reads back.
    WriteIntField(stream, TagResultats, static_cast<std::int32_t>(Pilotes.size()));
    for (qsizetype i = 0; i < Pilotes.size(); ++i) {
        // A negative lap count goes out as 0, since this number also sizes the lap block.
        const std::int32_t laps = std::max(ValueAt(Tours, i, 0), 0);
        WriteInt(stream, laps);
        WriteDouble(stream, ValueAt(TempsTotal, i, 0.0));
        WriteDouble(stream, ValueAt(MeilleurTour, i, PasDeMeilleurTour));
        WriteLaps(stream, ValueAt(TempsParTour, i, TTimeArray()), laps);
    }
    WriteEndMark(stream);
}

void TManche::LoadFromStream(QIODevice& stream)
{
    TMemObject::LoadFromStream(stream);
    for (std::int32_t tag = ReadTag(stream); tag != EndMark; tag = ReadTag(stream)) {
        switch (tag) {
        case TagLibelle:
            ReadStrField(stream, Libelle);
            break;
        case TagPilotes:
            ReadPilotPairs(stream, Pilotes, FreqIndex);
            break;
        case TagTerminee:
            ReadBoolField(stream, Terminee);
            break;
        case TagFinale:
            ReadBoolField(stream, Finale);
            break;
        case TagDuree:
            ReadIntField(stream, Duree);
            break;
        case TagResultats: {
            std::int32_t count = 0;
            ReadIntField(stream, count);
            CheckCount(stream, count, MinResultatBytes, u"result"_s);
            // The four arrays are sized together from one count, so comparing Tours alone with
            // Pilotes after the loop covers them all.
            const auto size = static_cast<std::size_t>(count);
            Tours.assign(size, 0);
            TempsTotal.assign(size, 0);
            MeilleurTour.assign(size, 0);
            TempsParTour.assign(size, TTimeArray());
            for (std::size_t i = 0; i < size; ++i) {
                Tours[i] = ReadInt(stream);
                TempsTotal[i] = ReadDouble(stream);
                MeilleurTour[i] = ReadDouble(stream);
                TempsParTour[i] = ReadLaps(stream, Tours[i]);
            }
            break;
        }
        default:
            SkipBlock(stream);
            break;
        }
    }
    // Checked after the end mark because the results may be read before the pilots.
    if (Tours.size() != static_cast<std::size_t>(Pilotes.size()))
        throw EStreamError(stream.pos(),
                           u"round \"%1\" has results for %2 pilots but %3 pilots"_s.arg(Libelle)
                               .arg(Tours.size())
                               .arg(Pilotes.size()));
}

TManche* TLstManches::NouvelleManche()
{
    // Added before it is titled, so Count() already includes it and the previous round is at
    // Count() - 2. The third round after "Manche N°2" becomes "Manche N°3".
    TManche* added = Get(Add(std::make_unique<TManche>()));
    if (Count() == 1)
        added->Libelle = Lang().Texte(17, u"Manche"_s) + u" N°1"_s;
    else
        added->Libelle = TitreNumerote(Get(Count() - 2)->Libelle, Count());
    return added;
}

void TLstManches::SaveToStream(QIODevice& stream) const
{
    WriteIntField(stream, TagManches, Count());
    for (const auto& manche : *this)
        manche->SaveToStream(stream);
    WriteEndMark(stream);
}

// Appends to the rounds already in the list. Each one is read in full before it is added, so a
// failure leaves no half-read round, though those read before it stay.
void TLstManches::LoadFromStream(QIODevice& stream)
{
    for (std::int32_t tag = ReadTag(stream); tag != EndMark; tag = ReadTag(stream)) {
        if (tag != TagManches) {
            SkipBlock(stream);
            continue;
        }
        std::int32_t count = 0;
        ReadIntField(stream, count);
        CheckCount(stream, count, MinMancheBytes, u"round"_s);
        for (std::int32_t i = 0; i < count; ++i) {
            auto manche = std::make_unique<TManche>();
            manche->LoadFromStream(stream);
            Add(std::move(manche));
        }
    }
}

QString TitreNumerote(const QString& previous, int number)
{
    return Field(previous, u"°"_s, 1) + u"°"_s + QString::number(number);
}
