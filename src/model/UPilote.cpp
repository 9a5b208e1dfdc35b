/*
 * Keeps the pilots of a race and the bank of known pilots, and moves both through tagged streams
 * and files. Loading a file fills a temporary list first; once that has succeeded, the clubs go to
 * the club list, new names to the bank, and the pilots to the target list. The Id counter, the
 * bank with its name index, the club list with its lookup set and the damaged-file flag are shared
 * statics, which ResetPilotesGlobals resets together. ChargeBankPilotes has to run before
 * EnregistreBankPilotes, which relies on the flag the first one sets.
 */
#include "model/UPilote.h"

#include "model/UFichier.h"
#include "support/Ansi_.h"
#include "support/Str_.h"
#include "support/Stream_.h"
#include "support/UChemin.h"
#include "support/ULang.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

enum TPiloteTag : std::int32_t {
    TagNomPilote = 1,
    TagCodePostal = 2,
    TagVille = 3,
    TagClub = 4,
    TagEmail = 5,
    TagFrequences = 6,
    TagAdresse = 7,
    TagId = 8,
    TagTel = 9,
    TagLapZIds = 10,
    TagPhoto = 12,
};

enum TLstPilotesTag : std::int32_t {
    TagPilotes = 1,
    TagDeplie = 11,
};

// The two end marks of an object without fields: the least a pilot takes in a stream.
constexpr qint64 MinPiloteBytes = 8;

// Only the letters a to z change.
QString UpperAscii(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return result;
}

// Stays at the largest 32-bit value, where adding 1 would be a signed overflow.
std::int32_t Following(std::int32_t value)
{
    return value < std::numeric_limits<std::int32_t>::max() ? value + 1 : value;
}

// The form under which the bank compares names.
QString NameKey(const QString& name)
{
    return UpperAscii(TrimBlanks(name));
}

bool Bankable(const QString& name)
{
    return !name.contains(u"....."_s) && !TrimBlanks(name).isEmpty();
}

// The bank's names as it compares them, gathered once and kept by Bank(): a season's bank holds
// tens of thousands of names and every opened race is offered to it. Any other change of the
// bank (a load, a deletion) is seen by its size, and the names are gathered again.
struct TNomsBank
{
    QSet<QString> noms;
    int compte = -1; // the bank's size the names are those of; -1: to gather
};

TNomsBank& NomsBank()
{
    static TNomsBank noms;
    return noms;
}

const QSet<QString>& NomsDeLaBank()
{
    TNomsBank& index = NomsBank();
    if (index.compte != BankPilotes().Count()) {
        index.noms.clear();
        for (const auto& pilote : BankPilotes())
            index.noms.insert(NameKey(pilote->NomPilote));
        index.compte = BankPilotes().Count();
    }
    return index.noms;
}

void Bank(const TPilote& pilote)
{
    TNomsBank& index = NomsBank();
    // Taken before Add changes the size. When the index was up to date, one insert keeps it so;
    // otherwise -1 leaves the gathering to the next lookup.
    const bool suivi = index.compte == BankPilotes().Count();
    auto banked = std::make_unique<TPilote>();
    banked->AssignPilote(pilote);
    // Replaces the Id that the constructor took from the counter. As -1 lies below the counter's
    // start of 0, reading a banked pilot back does not push the counter on.
    banked->Id = -1;
    BankPilotes().Add(std::move(banked));
    if (!suivi) {
        index.compte = -1;
        return;
    }
    index.noms.insert(NameKey(pilote.NomPilote));
    index.compte = BankPilotes().Count();
}

// Bank puts each name in the index at once, so a name that occurs twice in listes is banked once,
// with the first pilot's data.
void NotePilotes(const std::vector<const TLstPilotes*>& listes, bool offerToBank)
{
    for (const TLstPilotes* pilotes : listes)
        for (const auto& pilote : *pilotes) {
            AjouteClub(pilote->Club);
            if (offerToBank && Bankable(pilote->NomPilote) &&
                !NomsDeLaBank().contains(NameKey(pilote->NomPilote)))
                Bank(*pilote);
        }
}

// The club list's names folded to one letter case, to find a club without reading the list.
QSet<QString>& ClubsConnus()
{
    static QSet<QString> clubs;
    return clubs;
}

// Limits the number to 0..255, the indexes of TLapZTable; number is meaningful only when the
// result is true.
bool ParseLapZId(const QString& text, int& number)
{
    bool ok = false;
    number = TrimBlanks(text).toInt(&ok, 10);
    return ok && number >= 0 && number <= 255;
}

} // namespace

TPilote::TPilote()
    : Id(CompteurPilotes())
{
    CompteurPilotes() = Following(CompteurPilotes());
}

std::unique_ptr<TPilote> CopiePilote(const TPilote& source, bool nouvelId)
{
    auto copie = std::make_unique<TPilote>();
    // Kept aside because AssignPilote overwrites the new Id with the source's.
    const std::int32_t id = copie->Id;
    copie->AssignPilote(source);
    if (nouvelId)
        copie->Id = id;
    return copie;
}

// CopiePilote and Bank copy through here, so a new field left out would be missing from copies and
// from the bank.
void TPilote::AssignPilote(const TPilote& source)
{
    Id = source.Id;
    NomPilote = source.NomPilote;
    Adresse = source.Adresse;
    CodePostal = source.CodePostal;
    Ville = source.Ville;
    Club = source.Club;
    Email = source.Email;
    Tel = source.Tel;
    Frequences = source.Frequences;
    LapZIds = source.LapZIds;
    Photo = source.Photo;
}

// The base part comes first because LoadFromStream reads it first. After it the order of fields is
// free, since each one carries its tag.
void TPilote::SaveToStream(QIODevice& stream) const
{
    TMemObject::SaveToStream(stream);
    WriteIntField(stream, TagId, Id);
    WriteStrField(stream, TagNomPilote, NomPilote);
    WriteStrField(stream, TagAdresse, Adresse);
    WriteStrField(stream, TagCodePostal, CodePostal);
    WriteStrField(stream, TagVille, Ville);
    WriteStrField(stream, TagTel, Tel);
    WriteStrField(stream, TagEmail, Email);
    WriteStringsField(stream, TagFrequences, Frequences);
    WriteStringsField(stream, TagLapZIds, LapZIds);
    WriteStrField(stream, TagClub, Club);
    WriteIntField(stream, TagPhoto, Photo);
    WriteEndMark(stream);
}

void TPilote::LoadFromStream(QIODevice& stream)
{
    TMemObject::LoadFromStream(stream);
    for (std::int32_t tag = ReadTag(stream); tag != EndMark; tag = ReadTag(stream)) {
        switch (tag) {
        case TagNomPilote:
            ReadStrField(stream, NomPilote);
            break;
        case TagCodePostal:
            ReadStrField(stream, CodePostal);
            break;
        case TagVille:
            ReadStrField(stream, Ville);
            break;
        case TagClub:
            ReadStrField(stream, Club);
            break;
        case TagEmail:
            ReadStrField(stream, Email);
            break;
        case TagFrequences:
            ReadStringsField(stream, Frequences);
            break;
        case TagAdresse:
            ReadStrField(stream, Adresse);
            break;
        case TagId:
            ReadIntField(stream, Id);
            // With the counter at 6, reading Id 9 moves it to 10, while Id 3 leaves it alone.
            // Without this, a pilot created later could take the Id of a loaded one, and series
            // and rounds know pilots by Id only.
            if (Id >= CompteurPilotes())
                CompteurPilotes() = Following(Id);
            break;
        case TagTel:
            ReadStrField(stream, Tel);
            break;
        case TagLapZIds:
            ReadStringsField(stream, LapZIds);
            break;
        case TagPhoto:
            ReadIntField(stream, Photo);
            break;
        default:
            SkipBlock(stream);
            break;
        }
    }
}

QByteArray TLstPilotes::ToBytes() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    return buffer.data();
}

void TLstPilotes::SaveToFile(const QString& path) const
{
    SaveReplacing(path, ToBytes());
}

void TLstPilotes::LoadFromFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return;
    // Reading goes into a separate list so that an exception leaves this one alone.
    TLstPilotes loaded;
    LoadWholeFile(path, [&loaded](QIODevice& stream) { loaded.LoadFromStream(stream); });
    // Runs before TakeAll empties loaded. The bank is not offered its own pilots, which would be
    // banked here and added again below.
    NotePilotes({&loaded}, this != &BankPilotes());
    Deplie = loaded.Deplie;
    for (auto& pilote : loaded.TakeAll())
        Add(std::move(pilote));
    // The bank's names are gathered with the bank, at start-up, and not when a race opens.
    if (this == &BankPilotes()) {
        NomsBank().compte = -1;
        NomsDeLaBank();
    }
}

void TLstPilotes::SaveToStream(QIODevice& stream) const
{
    WriteByteField(stream, TagDeplie, Deplie);
    WriteIntField(stream, TagPilotes, Count());
    for (const auto& pilote : *this)
        pilote->SaveToStream(stream);
    WriteEndMark(stream);
}

// Appends to what the list already holds. A pilot is added once fully read, so a failure leaves no
// half-read one behind.
void TLstPilotes::LoadFromStream(QIODevice& stream)
{
    for (std::int32_t tag = ReadTag(stream); tag != EndMark; tag = ReadTag(stream)) {
        switch (tag) {
        case TagDeplie:
            ReadBoolField(stream, Deplie);
            break;
        case TagPilotes: {
            std::int32_t count = 0;
            ReadIntField(stream, count);
            CheckCount(stream, count, MinPiloteBytes, u"pilot"_s);
            for (std::int32_t i = 0; i < count; ++i) {
                auto pilote = std::make_unique<TPilote>();
                pilote->LoadFromStream(stream);
                Add(std::move(pilote));
            }
            break;
        }
        default:
            SkipBlock(stream);
            break;
        }
    }
}

TPilote* TLstPilotes::FindById(std::int32_t id) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Get(i)->Id == id)
            return Get(i);
    return nullptr;
}

void TLstPilotes::DeleteById(std::int32_t id)
{
    // Runs downwards so that a deletion does not shift the entries still to visit; every pilot
    // with this Id goes.
    for (int i = Count() - 1; i >= 0; --i)
        if (Get(i)->Id == id)
            DeleteObject(i);
}

// Pilots change place by pointer and are not copied. Capitals sort before small letters ("Zoe"
// before "alain", as Z is 90 and a is 97), and equal names keep their order.
void TLstPilotes::SortByName()
{
    std::vector<std::unique_ptr<TPilote>> pilotes = TakeAll();
    std::stable_sort(pilotes.begin(), pilotes.end(), [](const auto& a, const auto& b) {
        return ToAnsi(a->NomPilote) < ToAnsi(b->NomPilote);
    });
    for (auto& pilote : pilotes)
        Add(std::move(pilote));
}

bool TLstPilotes::ExistsName(const QString& name) const
{
    const QString wanted = NameKey(name);
    return std::any_of(begin(), end(),
                       [&](const auto& pilote) { return NameKey(pilote->NomPilote) == wanted; });
}

TPilote* TLstPilotes::FindByName(const QString& name) const
{
    const QString wanted = UpperAscii(name);
    for (const auto& pilote : *this)
        if (UpperAscii(pilote->NomPilote) == wanted)
            return pilote.get();
    return nullptr;
}

// Compares as many characters as prefix has, so a shorter name cannot match, and an empty prefix
// yields every name that is not blank.
void TLstPilotes::MatchingNames(const QString& prefix, QStringList& target) const
{
    target.clear();
    const QString wanted = UpperAscii(prefix);
    for (const auto& pilote : *this) {
        if (TrimBlanks(pilote->NomPilote).isEmpty())
            continue;
        if (UpperAscii(pilote->NomPilote.left(prefix.size())) == wanted)
            target.append(pilote->NomPilote);
    }
}

// Sets flags and clears none, so one table can gather several lists, provided the caller starts
// from a zeroed one. Texts that ParseLapZId refuses are passed over.
void TLstPilotes::MarkLapZIds(TLapZTable& table) const
{
    for (const auto& pilote : *this) {
        for (const QString& text : pilote->LapZIds) {
            int number = 0;
            if (ParseLapZId(text, number))
                table[static_cast<std::size_t>(number)] = 1;
        }
    }
}

// When two pilots carry the number, the first in list order is named.
QString TLstPilotes::NameOfLapZId(int number) const
{
    const QString wanted = QString::number(number);
    for (const auto& pilote : *this)
        if (pilote->LapZIds.contains(wanted))
            return pilote->NomPilote;
    return {};
}

QString TLstPilotes::TreeText() const
{
    return u"%1 (%2)"_s.arg(Lang().Texte(16, u"Pilotes"_s)).arg(Count());
}

std::int32_t& CompteurPilotes()
{
    static std::int32_t counter = 0;
    return counter;
}

TLstPilotes& BankPilotes()
{
    static TLstPilotes bank;
    return bank;
}

QStringList& ListeClubs()
{
    static QStringList clubs;
    return clubs;
}

QString BankPilotesFichier()
{
    return Join(Chemin().DossierDonnees(), u"bank-pilotes.dat"_s);
}

namespace {
bool& BankFileDamaged()
{
    static bool damaged = false;
    return damaged;
}
} // namespace

void ChargeBankPilotes(const QString& path)
{
    BankFileDamaged() = false;
    try {
        BankPilotes().LoadFromFile(path);
    } catch (const EFichier&) {
        // Remembers the failure for the later save, then the exception goes on to the caller.
        BankFileDamaged() = true;
        throw;
    }
}

void EnregistreBankPilotes(const QString& path)
{
    if (!BankFileDamaged()) {
        BankPilotes().SaveToFile(path);
        return;
    }
    // The bank in memory lacks what the unreadable file held, so that file is kept before a new
    // one takes its place. The flag falls only after success: if this save throws, the next one
    // still makes the backup.
    SaveWithBackup(path, WithExtension(path, u".bak"_s), BankPilotes().ToBytes());
    BankFileDamaged() = false;
}

void ResetPilotesGlobals()
{
    CompteurPilotes() = 0;
    BankPilotes() = TLstPilotes();
    // The list and its lookup set must be emptied together, or AjouteClub would turn away clubs
    // that the list no longer holds.
    ListeClubs().clear();
    ClubsConnus().clear();
    NomsBank().compte = -1;
    BankFileDamaged() = false;
}

// The folded name serves for the lookup alone; the list keeps the first spelling met, so "Racing"
// followed by "RACING" leaves "Racing".
void AjouteClub(const QString& club)
{
    if (TrimBlanks(club).isEmpty() || ClubsConnus().contains(club.toCaseFolded()))
        return;
    ClubsConnus().insert(club.toCaseFolded());
    ListeClubs().append(club);
}

void OffreALaBank(const TPilote& pilote)
{
    if (Bankable(pilote.NomPilote) && !NomsDeLaBank().contains(NameKey(pilote.NomPilote)))
        Bank(pilote);
}

void NotePilotesCharges(const std::vector<const TLstPilotes*>& listes)
{
    NotePilotes(listes, true);
}
