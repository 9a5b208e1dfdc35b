/*
 * Saves and loads categories as tagged fields closed by an end mark, and passes lap id requests
 * down to the pilots. The list writes its count and then each category; a category writes its base
 * part, its own fields, then its pilots and series. Loading follows the tags, so writer and reader
 * must change together.
 */
#include "model/UCategorie.h"

#include "support/Stream_.h"
#include "support/ULang.h"

using namespace Qt::StringLiterals;

namespace {

// These values are stored in the files: renumbering one would make existing saves read wrongly.
enum TCategorieTag : std::int32_t {
    TagLibelle = 2,
    TagNbMeilleuresManches = 3,
    TagDeplie = 4,
    TagFinale = 5,
    TagPiste = 6,
    TagMethodeCalcul = 7,
};

constexpr std::int32_t TagCategories = 1;
constexpr qint64 MinCategorieBytes = 8;

} // namespace

// A new category starts with the translated label, or the French one; loading a label replaces it.
TCategorie::TCategorie()
    : Libelle(Lang().Texte(14, u"Catégorie"_s))
{
}

TSerie* TCategorie::NouvelleSerie()
{
    return Series.NouvelleSerie();
}

void TCategorie::MarkLapZIds(TLapZTable& table) const
{
    Pilotes.MarkLapZIds(table);
}

QString TCategorie::NameOfLapZId(int number) const
{
    return Pilotes.NameOfLapZId(number);
}

void TCategorie::SaveToStream(QIODevice& stream) const
{
    TMemObject::SaveToStream(stream);
    WriteStrField(stream, TagPiste, Piste);
    WriteIntField(stream, TagNbMeilleuresManches, NbMeilleuresManches);
    WriteByteField(stream, TagDeplie, Deplie);
    WriteByteField(stream, TagFinale, Finale);
    WriteIntField(stream, TagMethodeCalcul, MethodeCalcul);
    // The label comes last because the pilots and series follow it without a tag of this class.
    // Nothing may be written between the three.
    WriteStrField(stream, TagLibelle, Libelle);
    Pilotes.SaveToStream(stream);
    Series.SaveToStream(stream);
    WriteEndMark(stream);
}

void TCategorie::LoadFromStream(QIODevice& stream)
{
    TMemObject::LoadFromStream(stream);
    for (std::int32_t tag = ReadTag(stream); tag != EndMark; tag = ReadTag(stream)) {
        switch (tag) {
        // This tag also announces the two lists, which must be read here before the loop looks for
        // another tag.
        case TagLibelle:
            ReadStrField(stream, Libelle);
            Pilotes.LoadFromStream(stream);
            Series.LoadFromStream(stream);
            break;
        case TagNbMeilleuresManches:
            ReadIntField(stream, NbMeilleuresManches);
            break;
        case TagDeplie:
            ReadBoolField(stream, Deplie);
            break;
        case TagFinale:
            ReadBoolField(stream, Finale);
            break;
        case TagPiste:
            ReadStrField(stream, Piste);
            break;
        case TagMethodeCalcul:
            ReadIntField(stream, MethodeCalcul);
            break;
        default:
            // The unknown value must be consumed, or the next ReadTag would start in the middle of
            // it.
            SkipBlock(stream);
            break;
        }
    }
}

TCategorie* TLstCategories::NouvelleCategorie()
{
    // The list owns the new category; the caller gets a plain pointer and must not delete it.
    return Get(Add(std::make_unique<TCategorie>()));
}

void TLstCategories::MarkLapZIds(TLapZTable& table) const
{
    for (const auto& categorie : *this)
        categorie->MarkLapZIds(table);
}

QString TLstCategories::NameOfLapZId(int number) const
{
    // Every category is asked and the last non-empty answer wins: "A", "", "B" gives "B".
    QString name;
    for (const auto& categorie : *this) {
        const QString answer = categorie->NameOfLapZId(number);
        if (!answer.isEmpty())
            name = answer;
    }
    return name;
}

void TLstCategories::SaveToStream(QIODevice& stream) const
{
    WriteIntField(stream, TagCategories, Count());
    for (const auto& categorie : *this)
        categorie->SaveToStream(stream);
    WriteEndMark(stream);
}

void TLstCategories::LoadFromStream(QIODevice& stream)
{
    // Loaded categories are added to those already held; nothing is cleared here.
    for (std::int32_t tag = ReadTag(stream); tag != EndMark; tag = ReadTag(stream)) {
        if (tag != TagCategories) {
            SkipBlock(stream);
            continue;
        }
        std::int32_t count = 0;
        ReadIntField(stream, count);
        CheckCount(stream, count, MinCategorieBytes, u"category"_s);
        for (std::int32_t i = 0; i < count; ++i) {
            // The category joins the list only once fully read, so an exception frees the partial
            // one and keeps those before it.
            auto categorie = std::make_unique<TCategorie>();
            categorie->LoadFromStream(stream);
            Add(std::move(categorie));
        }
    }
}
