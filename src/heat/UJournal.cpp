/*
 * Turns the events of a heat into text lines and reads such lines back into a TJournal. When
 * writing, each Format function chains its fields on a TLigne, which encodes the values and ends
 * the line. When reading, ParseJournal cuts the text into lines and words, hands the words to a
 * TChamps and chooses a Lit function by the first word. Both directions share the line words and
 * the two name tables, but the field keys are spelled out on each side and must be changed
 * together. The heading has to come first, and only closing lines may follow a closing line.
 */
#include "heat/UJournal.h"

#include "support/Fichier_.h"
#include "support/Time_.h"

#include <QFile>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// None of these words may hold a space: ParseJournal takes what stands before the first space as
// the kind of line.
const QByteArray MotEntete = "KORV-JOURNAL";
const QByteArray MotPassage = "P";
const QByteArray MotFin = "END";
const QByteArray MotAppareil = "DEVICE";
const QByteArray MotArret = "STOP";
const QByteArray MotDrapeau = "FLAG";
// LitEntete refuses any other number, so raising it makes the journals already on disk unreadable.
// A new field can instead be made optional with Has, as "red-flag-lap" is.
constexpr int Version = 1;

// These names are the file format: renaming one makes existing lines unreadable. NomSource looks
// them up with at(), so a source without an entry throws std::out_of_range when its line is
// formatted.
const std::map<TOriginePassage, QString>& Sources()
{
    static const std::map<TOriginePassage, QString> noms = {
        {TOriginePassage::Touche, u"key"_s},      {TOriginePassage::Bouton, u"button"_s},
        {TOriginePassage::LapZ, u"lapz"_s},       {TOriginePassage::GiroZ, u"giroz"_s},
        {TOriginePassage::Wiimote, u"wiimote"_s}, {TOriginePassage::Webcam, u"webcam"_s},
    };
    return noms;
}

// Each TVerdict has its entry here. A new verdict needs one too, or NomVerdict throws and its
// passage cannot be written.
const std::map<TVerdict, QString>& Verdicts()
{
    static const std::map<TVerdict, QString> noms = {
        {TVerdict::Compte, u"counted"_s},
        {TVerdict::PremierPassage, u"first-crossing"_s},
        {TVerdict::SousTempsMini, u"under-minimum-lap"_s},
        {TVerdict::VoitureArrivee, u"car-finished"_s},
        {TVerdict::TranspondeurInconnu, u"unknown-transponder"_s},
        {TVerdict::TourRetire, u"lap-removed"_s},
        {TVerdict::AucunTourARetirer, u"no-lap-to-remove"_s},
        {TVerdict::Ignore, u"ignored"_s},
        {TVerdict::TempsInvraisemblable, u"implausible-time"_s},
        {TVerdict::DejaCompte, u"sent-again"_s},
        {TVerdict::DrapeauRouge, u"red-flag"_s},
    };
    return noms;
}

// The maps are keyed by the enum, so the way back is a search through the values. Names must
// differ within a table, otherwise the lowest enum value wins. An unknown name gives nothing, and
// the caller turns that into an error with its line number.
template <typename T> std::optional<T> ParNom(const std::map<T, QString>& noms, const QString& nom)
{
    for (const auto& [valeur, texte] : noms)
        if (texte == nom)
            return valeur;
    return std::nullopt;
}

// Builds "WORD key=value ..." with the values percent-encoded.
class TLigne
{
public:
    explicit TLigne(const QByteArray& mot)
        : texte_(mot)
    {
    }
    // Encoding keeps a value from breaking the line: "Heat 1=A" under the key title is written as
    // title=Heat%201%3DA. The key is written as it is, so it must hold neither a space nor "=".
    TLigne& operator()(const char* cle, const QString& valeur)
    {
        texte_ += ' ';
        texte_ += cle;
        texte_ += '=';
        texte_ += valeur.toUtf8().toPercentEncoding();
        return *this;
    }
    // Takes the int and tick fields too, by widening. Instants need their own method because a
    // double passed here would lose its fraction.
    TLigne& operator()(const char* cle, std::int64_t valeur)
    {
        return (*this)(cle, QString::number(valeur));
    }
    // Seventeen digits read back as the same double.
    TLigne& Instant(const char* cle, TDateTime valeur)
    {
        return (*this)(cle, QString::number(valeur, 'g', 17));
    }
    // The newline is what marks a line as completely written: ParseJournal drops whatever follows
    // the last one.
    QByteArray Fin() const { return texte_ + '\n'; }

private:
    QByteArray texte_;
};

// The values of one line by key.
class TChamps
{
public:
    TChamps(const QList<QByteArray>& mots, int numero)
        : numero_(numero)
    {
        // Word 0 is the kind of line, so the fields start at 1.
        for (qsizetype i = 1; i < mots.size(); ++i) {
            const qsizetype egal = mots[i].indexOf('=');
            // Refuses a missing "=" (-1) and an empty key (0). Two spaces in a row also end here,
            // since they produce an empty word.
            if (egal <= 0)
                throw Erreur(u"a field without its \"=\""_s);
            // Splitting comes before decoding, so an encoded space or "=" inside a value can no
            // longer be taken for a separator. A key given twice keeps its last value.
            valeurs_[QString::fromUtf8(mots[i].left(egal))] =
                QString::fromUtf8(QByteArray::fromPercentEncoding(mots[i].mid(egal + 1)));
        }
    }
    bool Has(const QString& cle) const { return valeurs_.count(cle) != 0; }
    QString Texte(const QString& cle) const
    {
        const auto found = valeurs_.find(cle);
        if (found == valeurs_.end())
            throw Erreur(u"no field %1"_s.arg(cle));
        return found->second;
    }
    // An empty value is refused as well, since it does not convert.
    std::int64_t Entier(const QString& cle) const
    {
        bool ok = false;
        const std::int64_t valeur = Texte(cle).toLongLong(&ok);
        if (!ok)
            throw Erreur(u"%1 is not a whole number"_s.arg(cle));
        return valeur;
    }
    int Int(const QString& cle) const { return static_cast<int>(Entier(cle)); }
    TDateTime Instant(const QString& cle) const
    {
        bool ok = false;
        const double valeur = Texte(cle).toDouble(&ok);
        if (!ok)
            throw Erreur(u"%1 is not a number"_s.arg(cle));
        return valeur;
    }
    EJournal Erreur(const QString& quoi) const
    {
        return EJournal(u"line %1: %2"_s.arg(numero_).arg(quoi));
    }

private:
    std::map<QString, QString> valeurs_;
    int numero_;
};

QString Booleen(bool valeur)
{
    return valeur ? u"1"_s : u"0"_s;
}

TJournalEntete LitEntete(const TChamps& champs)
{
    // Checked before the other fields, so that another version is reported as such and not as a
    // missing field.
    if (champs.Int(u"version"_s) != Version)
        throw champs.Erreur(u"unknown journal version"_s);
    TJournalEntete entete;
    entete.course = champs.Texte(u"race"_s);
    entete.categorie = champs.Int(u"category"_s);
    entete.serie = champs.Int(u"series"_s);
    entete.manche = champs.Int(u"round"_s);
    entete.libelle = champs.Texte(u"title"_s);
    const QString pilotes = champs.Texte(u"pilots"_s);
    // Splitting an empty text would give one empty Id instead of no pilot. The list was joined
    // before it was encoded, so an Id must not hold a comma.
    entete.pilotes = pilotes.isEmpty() ? QStringList() : pilotes.split(u',');
    entete.duree = champs.Int(u"duration"_s);
    entete.nbTours = champs.Int(u"laps"_s);
    entete.depart = champs.Instant(u"start"_s);
    // Read through Entier because a tick can exceed the range of int: 3000000000 fits 32 unsigned
    // bits but not a signed int.
    entete.departTick = static_cast<std::uint32_t>(champs.Entier(u"start-tick"_s));
    THeatParams& params = entete.params;
    params.TypeCourse = champs.Int(u"type-course"_s);
    params.TypeDepart = champs.Int(u"type-depart"_s);
    params.MinLapTime = MillisecondsToDateTime(champs.Entier(u"min-lap-ms"_s));
    params.CptARebourds = champs.Int(u"countdown"_s);
    params.LapZ = champs.Int(u"lapz"_s) != 0;
    params.LapZTiming = champs.Int(u"lapz-timing"_s) != 0;
    params.GiroZ = champs.Int(u"giroz"_s) != 0;
    params.Wiimote = champs.Int(u"wiimote"_s) != 0;
    // Journals written before the red flag have no such field.
    params.TourEnCoursDrapeau = champs.Has(u"red-flag-lap"_s) && champs.Int(u"red-flag-lap"_s) != 0;
    return entete;
}

TJournalPassage LitPassage(const TChamps& champs)
{
    TJournalPassage passage;
    const auto source = ParNom(Sources(), champs.Texte(u"source"_s));
    const auto verdict = ParNom(Verdicts(), champs.Texte(u"result"_s));
    if (!source || !verdict)
        throw champs.Erreur(u"unknown source or result"_s);
    passage.source = *source;
    passage.verdict = *verdict;
    passage.brut = champs.Texte(u"raw"_s);
    // Left empty when the field is absent, which stays distinct from a receiver time of 0.
    if (champs.Has(u"receiver-ms"_s))
        passage.recepteurMs = champs.Int(u"receiver-ms"_s);
    passage.tick = static_cast<std::uint32_t>(champs.Entier(u"tick"_s));
    passage.mur = champs.Instant(u"wall"_s);
    passage.instant = champs.Instant(u"instant"_s);
    passage.slot = champs.Int(u"slot"_s);
    return passage;
}

// The place among the passages is not written in the line: apres comes from the reading position.
// A loss read after three passages gets 3.
TJournalAppareil LitAppareil(const TChamps& champs, std::size_t apres)
{
    TJournalAppareil appareil;
    const auto source = ParNom(Sources(), champs.Texte(u"source"_s));
    const QString evenement = champs.Texte(u"event"_s);
    if (!source || (evenement != u"lost"_s && evenement != u"back"_s))
        throw champs.Erreur(u"unknown source or event"_s);
    appareil.source = *source;
    appareil.retour = evenement == u"back"_s;
    appareil.tick = static_cast<std::uint32_t>(champs.Entier(u"tick"_s));
    appareil.mur = champs.Instant(u"wall"_s);
    appareil.raison = champs.Texte(u"reason"_s);
    appareil.apres = apres;
    return appareil;
}

// Takes its place among the passages from the reading position, as LitAppareil does.
TJournalDrapeau LitDrapeau(const TChamps& champs, std::size_t apres)
{
    TJournalDrapeau drapeau;
    const QString evenement = champs.Texte(u"event"_s);
    if (evenement != u"red"_s && evenement != u"green"_s)
        throw champs.Erreur(u"unknown flag"_s);
    drapeau.vert = evenement == u"green"_s;
    drapeau.tick = static_cast<std::uint32_t>(champs.Entier(u"tick"_s));
    drapeau.mur = champs.Instant(u"wall"_s);
    drapeau.apres = apres;
    return drapeau;
}

} // namespace

// The message is stored as UTF-8, which is why the functions that catch it decode what() with
// fromUtf8.
EJournal::EJournal(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

QString NomSource(TOriginePassage source)
{
    return Sources().at(source);
}

QString NomVerdict(TVerdict verdict)
{
    return Verdicts().at(verdict);
}

// TChamps finds fields by key, so their order is free, but each key must match the one LitEntete
// asks for. A field added here and required there would shut out the journals written before it.
QByteArray FormatEntete(const TJournalEntete& entete)
{
    const THeatParams& params = entete.params;
    return TLigne(MotEntete)("version", Version)("race", entete.course)(
               "category", entete.categorie)("series", entete.serie)("round", entete.manche)(
               "title", entete.libelle)("pilots", entete.pilotes.join(u','))(
               "duration", entete.duree)("laps", entete.nbTours)
        .Instant("start", entete.depart)("start-tick", entete.departTick)(
            "type-course", params.TypeCourse)("type-depart", params.TypeDepart)(
            "min-lap-ms", DateTimeToMilliseconds(params.MinLapTime))(
            "countdown", params.CptARebourds)("lapz", Booleen(params.LapZ))(
            "lapz-timing", Booleen(params.LapZTiming))("giroz", Booleen(params.GiroZ))(
            "wiimote", Booleen(params.Wiimote))("red-flag-lap", Booleen(params.TourEnCoursDrapeau))
        .Fin();
}

QByteArray FormatPassage(const TJournalPassage& passage)
{
    TLigne ligne(MotPassage);
    ligne("source", NomSource(passage.source))("raw", passage.brut);
    // The field is left out rather than given a filler value, so that LitPassage can tell that the
    // receiver gave no time.
    if (passage.recepteurMs)
        ligne("receiver-ms", *passage.recepteurMs);
    ligne("tick", passage.tick)
        .Instant("wall", passage.mur)
        .Instant("instant", passage.instant)("slot", passage.slot)("result",
                                                                   NomVerdict(passage.verdict));
    return ligne.Fin();
}

QByteArray FormatAppareil(const TJournalAppareil& appareil)
{
    return TLigne(MotAppareil)("source", NomSource(appareil.source))(
               "event", appareil.retour ? u"back"_s : u"lost"_s)("tick", appareil.tick)
        .Instant("wall", appareil.mur)("reason", appareil.raison)
        .Fin();
}

// The line carries no field: its presence alone sets arrete when read.
QByteArray FormatArret()
{
    return TLigne(MotArret).Fin();
}

QByteArray FormatDrapeau(const TJournalDrapeau& drapeau)
{
    return TLigne(MotDrapeau)("event", drapeau.vert ? u"green"_s : u"red"_s)("tick", drapeau.tick)
        .Instant("wall", drapeau.mur)
        .Fin();
}

// The reason field is written even when empty, so the line starts with "END " as LitEnteteEtFin
// expects.
QByteArray FormatFin(const QString& raison)
{
    return TLigne(MotFin)("reason", raison).Fin();
}

TJournal ParseJournal(const QByteArray& texte)
{
    TJournal journal;
    // Cuts off a last line without its newline. With no newline at all the index is -1, nothing is
    // kept, and the missing heading is reported at the end.
    const qsizetype dernierSautDeLigne = texte.lastIndexOf('\n');
    const QList<QByteArray> lignes = texte.left(dernierSautDeLigne + 1).split('\n');
    bool entete = false;
    int numero = 0;
    for (const QByteArray& ligne : lignes) {
        // Empty lines are counted too, so the number in an error is the line's real place in the
        // text.
        ++numero;
        if (ligne.isEmpty())
            continue;
        const QList<QByteArray> mots = ligne.split(' ');
        // Tested before the fields are read, so a foreign file is reported as no journal and not
        // as a bad field.
        if (!entete && mots.first() != MotEntete)
            throw EJournal(u"line %1: not a passage journal"_s.arg(numero));
        const TChamps champs(mots, numero);
        if (journal.ferme && mots.first() != MotFin)
            throw champs.Erreur(u"a line after the closing line"_s);
        if (mots.first() == MotEntete) {
            if (entete)
                throw champs.Erreur(u"a second heading"_s);
            journal.entete = LitEntete(champs);
            entete = true;
        } else if (mots.first() == MotPassage) {
            journal.passages.push_back(LitPassage(champs));
        } else if (mots.first() == MotAppareil) {
            // The passages read so far give the place of this line among them, so lines must be
            // handled in file order.
            journal.appareils.push_back(LitAppareil(champs, journal.passages.size()));
        } else if (mots.first() == MotArret) {
            // Does not end the journal: the closing line, among others, may still follow.
            journal.arrete = true;
        } else if (mots.first() == MotDrapeau) {
            journal.drapeaux.push_back(LitDrapeau(champs, journal.passages.size()));
        } else if (mots.first() == MotFin) {
            journal.ferme = true;
            // A later closing line overwrites the reason, so the last one stays.
            journal.fin = champs.Texte(u"reason"_s);
        } else {
            throw champs.Erreur(u"unknown line"_s);
        }
    }
    if (!entete)
        throw EJournal(u"not a passage journal"_s);
    return journal;
}

// Glues the first line to the last closing line and parses the two as a small journal. Passages,
// device and flag lines are not read, and neither is a stop line, so arrete stays false here.
TJournal LitEnteteEtFin(const QString& path)
{
    // Longer than any closing line.
    constexpr qint64 Queue = 4096;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EJournal(u"%1: %2"_s.arg(path, file.errorString()));
    QByteArray texte = file.readLine();
    if (!texte.endsWith('\n'))
        throw EJournal(u"%1: not a passage journal"_s.arg(path));
    if (file.size() > texte.size()) {
        // Never goes back into the heading, which would otherwise be read twice. With a heading of
        // 1500 bytes in a file of 5000, the tail starts at 1500 and not at 904.
        file.seek(std::max<qint64>(texte.size(), file.size() - Queue));
        const QByteArray fin = file.readAll();
        // The search starts before the final newline to find the one that ends the previous line.
        // If there is none, -1 + 1 gives 0 and the tail is a single line.
        const qsizetype debut = fin.lastIndexOf('\n', fin.size() - 2) + 1;
        // Any other last line is left out and the journal reads as not closed.
        if (fin.endsWith('\n') && fin.mid(debut).startsWith(MotFin + ' '))
            texte += fin.mid(debut);
    }
    try {
        return ParseJournal(texte);
    } catch (const EJournal& erreur) {
        throw EJournal(u"%1: %2"_s.arg(path, QString::fromUtf8(erreur.what())));
    }
}

TJournal LitJournal(const QString& path)
{
    // Far beyond the longest heat's journal.
    constexpr qint64 TailleMax = 256LL << 20;
    QString raison;
    // Beyond the limit or on a read failure there is no text, and raison becomes the message of
    // the exception.
    const std::optional<QByteArray> texte = LitFichierBorne(path, TailleMax, &raison);
    if (!texte)
        throw EJournal(raison);
    try {
        return ParseJournal(*texte);
    } catch (const EJournal& erreur) {
        // ParseJournal knows only line numbers, so the path is added here.
        throw EJournal(u"%1: %2"_s.arg(path, QString::fromUtf8(erreur.what())));
    }
}
