/*
 * Converts races and pilot banks to JSON and back, with a pair of functions for each level of the
 * model. Results are written twice, as raw days that restore the exact value and as rounded
 * seconds for people. When reading, a TReader wraps each object, notes which members were asked
 * for and lets Done refuse the rest, and its errors carry the path of the value. Both entry points
 * first move the shared pilot counter past the Ids in the document, which has to happen before
 * pilots are created.
 */
#include "CourseJson.h"

#include "Cli.h"

#include <QJsonArray>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// Values JSON cannot carry as numbers (infinities, NaN, negative zero) are written as the
// hexadecimal bits of the double, so that every file comes back byte for byte.
const QString BitsPrefix = u"bits:"_s;

QJsonValue RawTime(TDateTime value)
{
    // Negative zero compares equal to 0, so only its sign bit tells it apart.
    if (std::isfinite(value) && !(value == 0 && std::signbit(value)))
        return value;
    quint64 bits = 0;
    // Copies the bits as they are; a cast would convert the value instead.
    std::memcpy(&bits, &value, sizeof bits);
    // Padded to 16 digits because ToRawTime accepts no other length: negative zero becomes
    // "bits:8000000000000000".
    return BitsPrefix + u"%1"_s.arg(bits, 16, 16, QLatin1Char('0'));
}

QJsonValue Seconds(TDateTime value)
{
    // A day has 86400000 ms, so 0.00025 days are 21600 ms and give 21.6. Anything finer than a
    // millisecond is lost, which is why the raw value is written beside it.
    const double seconds = std::round(value * 86400000.0) / 1000.0;
    // An infinity or NaN becomes null, which Time treats as not given.
    return std::isfinite(seconds) ? QJsonValue(seconds) : QJsonValue();
}

QJsonArray Texts(const QStringList& list)
{
    return QJsonArray::fromStringList(list);
}

QJsonObject PiloteToJson(const TPilote& pilote)
{
    // PiloteFromJson has to ask for each of these names: a member added here alone would make Done
    // refuse the program's own output.
    return {
        {u"Nom"_s, pilote.Nom()},
        {u"Id"_s, pilote.Id},
        {u"NomPilote"_s, pilote.NomPilote},
        {u"Adresse"_s, pilote.Adresse},
        {u"CodePostal"_s, pilote.CodePostal},
        {u"Ville"_s, pilote.Ville},
        {u"Club"_s, pilote.Club},
        {u"Email"_s, pilote.Email},
        {u"Tel"_s, pilote.Tel},
        {u"Frequences"_s, Texts(pilote.Frequences)},
        {u"LapZIds"_s, Texts(pilote.LapZIds)},
        {u"Photo"_s, pilote.Photo},
    };
}

// Each object of the list, in order.
template <typename T>
QJsonArray ListToJson(const TLstObject<T>& list, QJsonObject (*toJson)(const T&))
{
    QJsonArray array;
    for (const auto& item : list)
        array.append(toJson(*item));
    return array;
}

QJsonObject PairToJson(std::int32_t id, int freqIndex)
{
    return {{u"Id"_s, id}, {u"FreqIndex"_s, freqIndex}};
}

QJsonObject MancheToJson(const TManche& manche)
{
    QJsonArray pilotes;
    for (int i = 0; i < manche.Pilotes.size(); ++i) {
        // PairFromJson reads these two members back, for rounds and series alike.
        QJsonObject entry = PairToJson(manche.PiloteId(i), manche.FreqIdx(i));
        const auto r = static_cast<std::size_t>(i);
        // A round can list pilots without having results for them; such an entry keeps only its Id
        // and frequency index. The size of Tours stands for all the result lists, so TempsTotal,
        // MeilleurTour and TempsParTour must be at least as long.
        if (r < manche.Tours.size()) {
            QJsonArray laps;
            QJsonArray lapSeconds;
            for (const TDateTime lap : manche.TempsParTour[r]) {
                laps.append(RawTime(lap));
                lapSeconds.append(Seconds(lap));
            }
            entry.insert(u"Tours"_s, manche.Tours[r]);
            entry.insert(u"TempsTotal"_s, RawTime(manche.TempsTotal[r]));
            // The name has to be the raw one plus "Secondes", as Time builds it that way.
            entry.insert(u"TempsTotalSecondes"_s, Seconds(manche.TempsTotal[r]));
            entry.insert(u"MeilleurTour"_s, RawTime(manche.MeilleurTour[r]));
            entry.insert(u"MeilleurTourSecondes"_s, Seconds(manche.MeilleurTour[r]));
            entry.insert(u"TempsParTour"_s, laps);
            entry.insert(u"TempsParTourSecondes"_s, lapSeconds);
        }
        pilotes.append(entry);
    }
    return {
        {u"Nom"_s, manche.Nom()},         {u"Libelle"_s, manche.Libelle},
        {u"Terminee"_s, manche.Terminee}, {u"Finale"_s, manche.Finale},
        {u"Duree"_s, manche.Duree},       {u"Pilotes"_s, pilotes},
    };
}

QJsonObject SerieToJson(const TSerie& serie)
{
    QJsonArray pilotes;
    for (int i = 0; i < serie.Pilotes.size(); ++i)
        pilotes.append(PairToJson(serie.PiloteId(i), serie.FreqIdx(i)));
    return {
        {u"Nom"_s, serie.Nom()},
        {u"Libelle"_s, serie.Libelle},
        {u"Deplie"_s, serie.Deplie},
        {u"Pilotes"_s, pilotes},
        {u"Manches"_s, ListToJson(serie.Manches, &MancheToJson)},
    };
}

QJsonObject CategorieToJson(const TCategorie& categorie)
{
    // The two lists have a Deplie of their own, and a JSON array has no room for it, so it is
    // stored next to the array as PilotesDeplie and SeriesDeplie.
    return {
        {u"Nom"_s, categorie.Nom()},
        {u"Libelle"_s, categorie.Libelle},
        {u"Piste"_s, categorie.Piste},
        {u"NbMeilleuresManches"_s, categorie.NbMeilleuresManches},
        {u"Deplie"_s, categorie.Deplie},
        {u"Finale"_s, categorie.Finale},
        {u"MethodeCalcul"_s, categorie.MethodeCalcul},
        {u"PilotesDeplie"_s, categorie.Pilotes.Deplie},
        {u"Pilotes"_s, ListToJson(categorie.Pilotes, &PiloteToJson)},
        {u"SeriesDeplie"_s, categorie.Series.Deplie},
        {u"Series"_s, ListToJson(categorie.Series, &SerieToJson)},
    };
}

// Reads the members of one JSON object, each at most once, and refuses members it does not
// know: a misspelt name in a script is an error, not a silent default.
class TReader
{
public:
    TReader(const QJsonValue& value, const QString& path)
        : path_(path)
    {
        if (!value.isObject())
            throw ECli(u"%1: expected an object"_s.arg(Where()));
        object_ = value.toObject();
    }
    // A copy would have its own set of names read, so a member read through one reader would look
    // unknown to the other.
    TReader(const TReader&) = delete;
    TReader& operator=(const TReader&) = delete;

    // Does not mark the member as read: one that is only tested for is still refused by Done.
    bool Has(const QString& key) const { return object_.contains(key); }
    QString Member(const QString& key) const { return path_ + u'.' + key; }

    QString Text(const QString& key, const QString& fallback = {})
    {
        const QJsonValue value = Take(key);
        // Only an absent member gets the fallback; an explicit null is not undefined and is
        // refused as not being a text.
        if (value.isUndefined())
            return fallback;
        if (!value.isString())
            throw ECli(u"%1: expected a text"_s.arg(Member(key)));
        return value.toString();
    }

    std::int32_t Integer(const QString& key, std::int32_t fallback)
    {
        const QJsonValue value = Take(key);
        // The fallback is used as it is, while a given value must be whole and fit in 32 bits.
        return value.isUndefined() ? fallback : ToInteger(value, Member(key));
    }

    bool Boolean(const QString& key, bool fallback)
    {
        const QJsonValue value = Take(key);
        if (value.isUndefined())
            return fallback;
        if (!value.isBool())
            throw ECli(u"%1: expected true or false"_s.arg(Member(key)));
        return value.toBool();
    }

    QStringList Texts(const QString& key)
    {
        QStringList texts;
        const QJsonArray array = Array(key);
        for (qsizetype i = 0; i < array.size(); ++i) {
            // The message names the item, as in $.Categories[0].Pilotes[1].Frequences[2].
            if (!array[i].isString())
                throw ECli(u"%1[%2]: expected a text"_s.arg(Member(key)).arg(i));
            texts.append(array[i].toString());
        }
        return texts;
    }

    QJsonArray Array(const QString& key)
    {
        const QJsonValue value = Take(key);
        if (value.isUndefined())
            return {};
        if (!value.isArray())
            throw ECli(u"%1: expected an array"_s.arg(Member(key)));
        return value.toArray();
    }

    // A time given raw, in days, or else in seconds.
    TDateTime Time(const QString& key, TDateTime fallback)
    {
        // Both forms are taken before either is looked at, so that Done accepts an object holding
        // the two. The raw one wins because the seconds are rounded.
        const QJsonValue raw = Take(key);
        const QJsonValue seconds = Take(key + u"Secondes"_s);
        if (!raw.isUndefined())
            return ToRawTime(raw, Member(key));
        if (!seconds.isUndefined() && !seconds.isNull())
            return ToSeconds(seconds, Member(key + u"Secondes"_s)) / 86400.0;
        return fallback;
    }

    static std::int32_t ToInteger(const QJsonValue& value, const QString& where)
    {
        // The range is tested before the cast, since converting a double that does not fit is
        // undefined in C++. 3.0 is accepted as 3, while 3.5 and 2147483648 are refused.
        const double number = value.toDouble(0.5);
        if (!value.isDouble() || number != std::floor(number) ||
            number < std::numeric_limits<std::int32_t>::min() ||
            number > std::numeric_limits<std::int32_t>::max())
            throw ECli(u"%1: expected a whole number that fits in 32 bits"_s.arg(where));
        return static_cast<std::int32_t>(number);
    }

    static TDateTime ToRawTime(const QJsonValue& value, const QString& where)
    {
        if (value.isDouble())
            return value.toDouble();
        const QString text = value.toString();
        bool ok = false;
        const quint64 bits = text.mid(BitsPrefix.size()).toULongLong(&ok, 16);
        // The length is tested as well as ok because toULongLong is content with fewer digits:
        // "bits:0" would convert but is refused.
        if (!value.isString() || !text.startsWith(BitsPrefix) ||
            text.size() != BitsPrefix.size() + 16 || !ok)
            throw ECli(
                u"%1: expected a number of days or \"bits:\" and 16 hex digits"_s.arg(where));
        double time = 0;
        // The reverse of the copy in RawTime, giving back the same bits.
        std::memcpy(&time, &bits, sizeof time);
        return time;
    }

    static double ToSeconds(const QJsonValue& value, const QString& where)
    {
        if (!value.isDouble())
            throw ECli(u"%1: expected a number of seconds"_s.arg(where));
        return value.toDouble();
    }

    // Every member must have been read by now.
    void Done() const
    {
        // To be called after the last read, on nested readers too; a member not yet asked for
        // counts as unknown.
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (!taken_.contains(it.key()))
                throw ECli(u"%1: unknown member"_s.arg(Member(it.key())));
    }

    const QString& Where() const { return path_; }

private:
    QJsonValue Take(const QString& key)
    {
        // The name is noted even if the member is absent; the value returned is then undefined,
        // which the getters test for.
        taken_.insert(key);
        return object_.value(key);
    }

    QString path_;
    QJsonObject object_;
    std::set<QString> taken_;
};

QString Item(const QString& arrayPath, qsizetype index)
{
    return u"%1[%2]"_s.arg(arrayPath).arg(index);
}

void PiloteFromJson(const QJsonValue& value, const QString& path, TPilote& pilote)
{
    TReader reader(value, path);
    pilote.SetNom(reader.Text(u"Nom"_s));
    // Without an Id the pilot keeps the number it was created with, which is why
    // CountAboveGivenIds has to run beforehand.
    pilote.Id = reader.Integer(u"Id"_s, pilote.Id);
    pilote.NomPilote = reader.Text(u"NomPilote"_s);
    pilote.Adresse = reader.Text(u"Adresse"_s);
    pilote.CodePostal = reader.Text(u"CodePostal"_s);
    pilote.Ville = reader.Text(u"Ville"_s);
    pilote.Club = reader.Text(u"Club"_s);
    pilote.Email = reader.Text(u"Email"_s);
    pilote.Tel = reader.Text(u"Tel"_s);
    pilote.Frequences = reader.Texts(u"Frequences"_s);
    pilote.LapZIds = reader.Texts(u"LapZIds"_s);
    pilote.Photo = reader.Integer(u"Photo"_s, 0);
    reader.Done();
}

// Appends a new object to the list for each item of the array member key.
template <typename T>
void ListFromJson(TReader& reader, const QString& key, TLstObject<T>& list,
                  void (*fromJson)(const QJsonValue&, const QString&, T&))
{
    const QJsonArray array = reader.Array(key);
    for (qsizetype i = 0; i < array.size(); ++i) {
        // The item is filled before the list takes it over, so if fromJson throws, the half-read
        // object is freed and never enters the list.
        auto item = std::make_unique<T>();
        fromJson(array[i], Item(reader.Member(key), i), *item);
        list.Add(std::move(item));
    }
}

// Pilots of a series or a round: Id and frequency index, as texts in the model.
void PairFromJson(TReader& reader, QStringList& pilotes, QStringList& freqIndex)
{
    // An Id is required here because the entry refers to a pilot and no default could name the
    // right one. The fallback 0 below is therefore never used.
    if (!reader.Has(u"Id"_s))
        throw ECli(u"%1: the pilot Id is missing"_s.arg(reader.Member(u"Id"_s)));
    pilotes.append(QString::number(reader.Integer(u"Id"_s, 0)));
    // Both lists grow by one for each entry, which keeps the frequency index at the same position
    // as its pilot.
    freqIndex.append(QString::number(reader.Integer(u"FreqIndex"_s, 0)));
}

void MancheFromJson(const QJsonValue& value, const QString& path, TManche& manche)
{
    TReader reader(value, path);
    manche.SetNom(reader.Text(u"Nom"_s));
    manche.Libelle = reader.Text(u"Libelle"_s);
    manche.Terminee = reader.Boolean(u"Terminee"_s, false);
    manche.Finale = reader.Boolean(u"Finale"_s, false);
    manche.Duree = reader.Integer(u"Duree"_s, manche.Duree);
    const QJsonArray pilotes = reader.Array(u"Pilotes"_s);
    for (qsizetype i = 0; i < pilotes.size(); ++i) {
        TReader entry(pilotes[i], Item(reader.Member(u"Pilotes"_s), i));
        PairFromJson(entry, manche.Pilotes, manche.FreqIndex);
        // The raw lap times are preferred when both forms are present, as in the output of dump.
        const bool raw = entry.Has(u"TempsParTour"_s);
        const QString lapsKey = raw ? u"TempsParTour"_s : u"TempsParTourSecondes"_s;
        const QJsonArray given = entry.Array(lapsKey);
        // The result is dropped on purpose: asking for the other array marks it as read, without
        // which Done would refuse an entry that carries both forms.
        entry.Array(raw ? u"TempsParTourSecondes"_s : u"TempsParTour"_s);
        TTimeArray laps;
        for (qsizetype k = 0; k < given.size(); ++k) {
            const QString where = Item(entry.Member(lapsKey), k);
            // The model counts in days, so 21.6 seconds are stored as 21.6 / 86400 = 0.00025.
            laps.push_back(raw ? TReader::ToRawTime(given[k], where)
                               : TReader::ToSeconds(given[k], where) / 86400.0);
        }
        const auto lapCount = static_cast<std::int32_t>(laps.size());
        // Tours may be left out and is then the number of lap times. If given it must agree with
        // them: 3 with only two times is an error, as the model would contradict itself.
        const std::int32_t tours = entry.Integer(u"Tours"_s, lapCount);
        if (tours != lapCount)
            throw ECli(u"%1: %2 laps but %3 lap times"_s.arg(entry.Member(u"Tours"_s))
                           .arg(tours)
                           .arg(lapCount));
        // Each pilot gets an entry in all four result lists, even with no laps, so that index i
        // means the same pilot everywhere.
        manche.Tours.push_back(tours);
        // Neither the total nor the best lap is worked out from the lap times: left out, the total
        // is 0 and the best lap is PasDeMeilleurTour.
        manche.TempsTotal.push_back(entry.Time(u"TempsTotal"_s, 0));
        manche.MeilleurTour.push_back(entry.Time(u"MeilleurTour"_s, TManche::PasDeMeilleurTour));
        // laps is moved away here, so it must not be read after this line.
        manche.TempsParTour.push_back(std::move(laps));
        entry.Done();
    }
    reader.Done();
}

void SerieFromJson(const QJsonValue& value, const QString& path, TSerie& serie)
{
    TReader reader(value, path);
    serie.SetNom(reader.Text(u"Nom"_s));
    serie.Libelle = reader.Text(u"Libelle"_s);
    // Left out, the flag is true, here as for categories and lists.
    serie.Deplie = reader.Boolean(u"Deplie"_s, true);
    const QJsonArray pilotes = reader.Array(u"Pilotes"_s);
    for (qsizetype i = 0; i < pilotes.size(); ++i) {
        TReader entry(pilotes[i], Item(reader.Member(u"Pilotes"_s), i));
        PairFromJson(entry, serie.Pilotes, serie.FreqIndex);
        // Each entry has its own reader, so an unknown member inside it is found here and not by
        // the reader of the series.
        entry.Done();
    }
    ListFromJson(reader, u"Manches"_s, serie.Manches, &MancheFromJson);
    reader.Done();
}

void CategorieFromJson(const QJsonValue& value, const QString& path, TCategorie& categorie)
{
    TReader reader(value, path);
    categorie.SetNom(reader.Text(u"Nom"_s));
    // Unlike the other texts, a missing label keeps the one the new category already has.
    categorie.Libelle = reader.Text(u"Libelle"_s, categorie.Libelle);
    categorie.Piste = reader.Text(u"Piste"_s);
    categorie.NbMeilleuresManches =
        reader.Integer(u"NbMeilleuresManches"_s, categorie.NbMeilleuresManches);
    categorie.Deplie = reader.Boolean(u"Deplie"_s, true);
    categorie.Finale = reader.Boolean(u"Finale"_s, false);
    categorie.MethodeCalcul = reader.Integer(u"MethodeCalcul"_s, 0);
    // The flag belongs to the list object, not to its items, so reading the array below does not
    // set it.
    categorie.Pilotes.Deplie = reader.Boolean(u"PilotesDeplie"_s, true);
    ListFromJson(reader, u"Pilotes"_s, categorie.Pilotes, &PiloteFromJson);
    categorie.Series.Deplie = reader.Boolean(u"SeriesDeplie"_s, true);
    ListFromJson(reader, u"Series"_s, categorie.Series, &SerieFromJson);
    reader.Done();
}

void CheckFormat(TReader& reader, const QString& expected)
{
    // Reading Format through the reader also marks it as read, which Done needs later on.
    const QString format = reader.Text(u"Format"_s);
    if (format != expected)
        throw ECli(u"%1: expected \"%2\""_s.arg(reader.Member(u"Format"_s), expected));
}

// Pilots written without an Id take numbers above every Id the document gives.
void CountAboveGivenIds(const QJsonValue& value)
{
    // Goes through the whole document, so the Ids that series and rounds refer to count as well as
    // those of the pilots.
    if (value.isArray()) {
        for (const QJsonValue item : value.toArray())
            CountAboveGivenIds(item);
        return;
    }
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // An Id that is not a number counts as -1 here; the reader refuses it later with a proper
        // message.
        const double id = it.value().toDouble(-1);
        // With the counter at 5, an Id of 12 moves it to 13 and a later Id of 3 changes nothing.
        // The largest 32-bit value is left out because adding 1 to it would overflow.
        if (it.key() == u"Id"_s && id >= CompteurPilotes() &&
            id < std::numeric_limits<std::int32_t>::max())
            CompteurPilotes() = static_cast<std::int32_t>(id) + 1;
        CountAboveGivenIds(it.value());
    }
}

} // namespace

QJsonObject CourseToJson(const TCourse& course)
{
    // Format is what tells RunBuild, on the way back, whether to make a race or a bank.
    return {
        {u"Format"_s, QString::fromUtf16(FormatCourse)},
        {u"Nom"_s, course.Nom()},
        {u"Reserve"_s, course.Reserve},
        {u"TempsMiniParTour"_s, course.TempsMiniParTour},
        {u"LongueurPiste"_s, course.LongueurPiste},
        {u"Categories"_s, ListToJson(course.Categories, &CategorieToJson)},
    };
}

QJsonObject BankToJson(const TLstPilotes& pilotes)
{
    return {
        {u"Format"_s, QString::fromUtf16(FormatBank)},
        {u"Deplie"_s, pilotes.Deplie},
        {u"Pilotes"_s, ListToJson(pilotes, &PiloteToJson)},
    };
}

std::unique_ptr<TCourse> CourseFromJson(const QJsonObject& json)
{
    // Has to come before ListFromJson creates the first pilot, or a pilot without an Id could get
    // a number that another one states further down.
    CountAboveGivenIds(json);
    TReader reader(json, u"$"_s);
    CheckFormat(reader, QString::fromUtf16(FormatCourse));
    auto course = std::make_unique<TCourse>();
    course->SetNom(reader.Text(u"Nom"_s));
    course->Reserve = reader.Integer(u"Reserve"_s, 0);
    course->TempsMiniParTour = reader.Integer(u"TempsMiniParTour"_s, 0);
    course->LongueurPiste = reader.Integer(u"LongueurPiste"_s, 0);
    ListFromJson(reader, u"Categories"_s, course->Categories, &CategorieFromJson);
    // Checks the top level only; the objects below have been checked by their own readers.
    reader.Done();
    return course;
}

void BankFromJson(const QJsonObject& json, TLstPilotes& pilotes)
{
    CountAboveGivenIds(json);
    TReader reader(json, u"$"_s);
    CheckFormat(reader, QString::fromUtf16(FormatBank));
    pilotes.Deplie = reader.Boolean(u"Deplie"_s, true);
    // Pilots are added straight to the caller's list, so after an error it may hold those read so
    // far; RunBuild then drops its bank unsaved.
    ListFromJson(reader, u"Pilotes"_s, pilotes, &PiloteFromJson);
    reader.Done();
}
