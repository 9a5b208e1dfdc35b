/*
 * Holds the pilots of a group as two parallel lists of texts, saves and loads groups with their
 * rounds as tagged fields, and shares out a category's pilots among new groups. Position i in
 * Pilotes and in FreqIndex speaks of the same pilot, so AjoutePilote appends to both. Loading
 * reads tags until the end mark, in whatever order they come, and the list hands the stream to one
 * series after another. CreerSeries first appends the groups, then looks for the first one with
 * room and no frequency clash for each pilot.
 */
#include "model/USerie.h"

#include "model/UCategorie.h"
#include "support/Stream_.h"
#include "support/ULang.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// These numbers are in the saved data: changing one sends existing fields to SkipBlock or to the
// wrong case.
enum TSerieTag : std::int32_t {
    TagLibelle = 2,
    TagPilotes = 3,
    TagManches = 4,
    TagDeplie = 5,
};

// The 5 also occurs in TSerieTag; the two do not mix, since each loading loop reads its own
// section up to its own end mark.
enum TLstSeriesTag : std::int32_t {
    TagSeries = 1,
    TagSeriesDeplie = 5,
};

constexpr qint64 MinSerieBytes = 8;

QString TitreQualif(int number)
{
    return Lang().Texte(15, u"Qualif"_s) + u" N°"_s + QString::number(number);
}

// Whether a pilot of the series runs on the given frequency.
bool UsesFrequence(const TSerie& serie, const TLstPilotes& pilotes, const QString& frequence)
{
    for (int i = 0; i < serie.Pilotes.size(); ++i) {
        const TPilote* autre = pilotes.FindById(serie.PiloteId(i));
        const int index = serie.FreqIdx(i);
        // An index outside the pilot's list counts as no frequency, so the 0 stored for a pilot
        // without frequencies clashes with nobody.
        if (autre && index >= 0 && index < autre->Frequences.size() &&
            autre->Frequences[index] == frequence)
            return true;
    }
    return false;
}

} // namespace

std::int32_t TSerie::PiloteId(int i) const
{
    return PilotPairValue(Pilotes.value(i));
}

int TSerie::FreqIdx(int i) const
{
    return PilotPairValue(FreqIndex.value(i));
}

int TSerie::IndexOfPilote(std::int32_t id) const
{
    return IndexOfPilotPair(Pilotes, id);
}

void TSerie::AjoutePilote(std::int32_t id, std::int32_t freqIdx)
{
    if (IndexOfPilote(id) >= 0)
        return;
    Pilotes.append(QString::number(id));
    FreqIndex.append(QString::number(freqIdx));
}

TManche* TSerie::NouvelleManche()
{
    // Pilots added to the series later do not reach this round: AjoutePilote changes the series'
    // own lists only.
    TManche* manche = Manches.NouvelleManche();
    manche->SetPilotes(Pilotes);
    manche->FreqIndex = FreqIndex;
    return manche;
}

QString TSerie::TreeText() const
{
    return u"%1 (%2)"_s.arg(Libelle).arg(Pilotes.size());
}

void TSerie::CoupeLibelleAvantParenthese()
{
    const qsizetype bracket = Libelle.indexOf(u'(');
    if (bracket >= 0)
        Libelle.truncate(bracket);
}

void TSerie::SaveToStream(QIODevice& stream) const
{
    TMemObject::SaveToStream(stream);
    WriteStrField(stream, TagLibelle, Libelle);
    WriteByteField(stream, TagDeplie, Deplie);
    WritePilotPairs(stream, TagPilotes, Pilotes, FreqIndex);
    // Written even for no rounds: this tag is what makes LoadFromStream hand the stream to
    // Manches, so the round list must follow it directly.
    WriteIntField(stream, TagManches, Manches.Count());
    Manches.SaveToStream(stream);
    WriteEndMark(stream);
}

void TSerie::LoadFromStream(QIODevice& stream)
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
        case TagManches: {
            std::int32_t count = 0; // the round list section that follows has its own
            ReadIntField(stream, count);
            Manches.LoadFromStream(stream);
            break;
        }
        case TagDeplie:
            ReadBoolField(stream, Deplie);
            break;
        default:
            SkipBlock(stream);
            break;
        }
    }
}

TSerie* TLstSeries::NouvelleSerie()
{
    TSerie* added = Get(Add(std::make_unique<TSerie>()));
    // Count includes the series just added: the first gets number 1, the second is titled from the
    // first one's title and 2.
    added->Libelle = Count() == 1 ? TitreQualif(1) : TitreNumerote(Get(0)->Libelle, Count());
    return added;
}

void TLstSeries::SaveToStream(QIODevice& stream) const
{
    WriteByteField(stream, TagSeriesDeplie, Deplie);
    WriteIntField(stream, TagSeries, Count());
    for (const auto& serie : *this)
        serie->SaveToStream(stream);
    WriteEndMark(stream);
}

void TLstSeries::LoadFromStream(QIODevice& stream)
{
    for (std::int32_t tag = ReadTag(stream); tag != EndMark; tag = ReadTag(stream)) {
        switch (tag) {
        case TagSeries: {
            std::int32_t count = 0;
            ReadIntField(stream, count);
            CheckCount(stream, count, MinSerieBytes, u"series"_s);
            for (std::int32_t i = 0; i < count; ++i) {
                auto serie = std::make_unique<TSerie>();
                serie->LoadFromStream(stream);
                // Loaded series go after those the list already holds; nothing is cleared here.
                Add(std::move(serie));
            }
            break;
        }
        case TagSeriesDeplie:
            ReadBoolField(stream, Deplie);
            break;
        default:
            SkipBlock(stream);
            break;
        }
    }
}

void CreerSeries(TCategorie& categorie, int maxParSerie)
{
    // Also keeps the division below from dividing by zero.
    const int maximum = std::max(maxParSerie, 1);
    TLstSeries& series = categorie.Series;
    // With 10 pilots and a maximum of 4 this gives 10 / 4 + 1 = 3 series.
    const int nombre = categorie.Pilotes.Count() / maximum + 1;
    for (int i = 0; i < nombre; ++i) {
        auto serie = std::make_unique<TSerie>();
        serie->Libelle = TitreQualif(series.Count() + 1);
        series.Add(std::move(serie));
    }
    // Series examined are those of index 0 to nombre - 1; when all are full or clash, the
    // last of them takes the pilot anyway.
    for (const auto& pilote : categorie.Pilotes) {
        // A pilot without frequencies gets an empty text here; sansFrequence keeps that text from
        // being compared at all.
        const QString frequence = pilote->Frequences.value(0);
        const bool sansFrequence = pilote->Frequences.isEmpty();
        TSerie* cible = series.Get(nombre - 1);
        // With a maximum of 2 and pilots on A, A and B there are two series: the second A skips
        // series 0 because of the clash and goes to series 1, then B still finds room in series 0.
        for (int i = 0; i < nombre; ++i) {
            TSerie* serie = series.Get(i);
            if (serie->Pilotes.size() >= maximum)
                continue;
            if (!sansFrequence && UsesFrequence(*serie, categorie.Pilotes, frequence))
                continue;
            cible = serie;
            break;
        }
        // Index 0 is the frequency that was just compared, so later pilots are checked against the
        // same one.
        cible->AjoutePilote(pilote->Id, 0);
    }
}
