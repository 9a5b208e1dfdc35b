/*
 * Turns the marks held in each round's Corrections into the text of the side file, and back.
 * TexteCorrections walks categories, series and rounds in order and puts the digest of the race
 * bytes ahead of the marks. LitCorrections works in two passes: it first parses the whole text
 * into a map keyed by round, then puts the sets on the race. A refusal can come only from the
 * first pass, which does not touch the race.
 */
#include "model/UCorrectionsFichier.h"

#include "model/UCourse.h"

#include <QCryptographicHash>
#include <QList>

#include <limits>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Entete = "korv-corrections 1";

QByteArray Empreinte(const QByteArray& octets)
{
    return QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex();
}

// Indexes count from 0 in memory and from 1 in the text, except the slot, which is written as it
// is: category 0, series 1, round 2, slot 3 with "laps" gives "laps 1 2 3 3".
QByteArray Ligne(const char* genre, int c, int s, int r, int slot)
{
    return QByteArray(genre) + ' ' + QByteArray::number(c + 1) + ' ' + QByteArray::number(s + 1) +
           ' ' + QByteArray::number(r + 1) + ' ' + QByteArray::number(slot) + '\n';
}

// A whole number written as this file writes it, within [minimum, maximum].
bool Nombre(const QByteArray& texte, qint64 minimum, qint64 maximum, qint64& valeur)
{
    // Writing the number again and comparing refuses other spellings of the same value: "007"
    // parses to 7, which prints as "7", so the field is turned down.
    bool ok = false;
    valeur = texte.toLongLong(&ok);
    return ok && valeur >= minimum && valeur <= maximum && QByteArray::number(valeur) == texte;
}

using TRang = std::tuple<int, int, int>;

} // namespace

QString FichierCorrections(const QString& fichierCourse)
{
    return fichierCourse + u".corrections"_s;
}

QByteArray TexteCorrections(const TCourse& course, const QByteArray& octetsCourse)
{
    QByteArray marques;
    for (int c = 0; c < course.Categories.Count(); ++c) {
        const TCategorie& categorie = *course.Categories[c];
        for (int s = 0; s < categorie.Series.Count(); ++s) {
            const TSerie& serie = *categorie.Series[s];
            for (int r = 0; r < serie.Manches.Count(); ++r) {
                const TCorrectionsManche& corrections = serie.Manches[r]->Corrections;
                for (const int slot : corrections.tours)
                    marques += Ligne("laps", c, s, r, slot);
                for (const int slot : corrections.tempsTotal)
                    marques += Ligne("time", c, s, r, slot);
                for (const TCleAlerte& cle : corrections.ecartees)
                    marques += "dismissed " + QByteArray::number(c + 1) + ' ' +
                               QByteArray::number(s + 1) + ' ' + QByteArray::number(r + 1) +
                               (cle.genre == TCleAlerte::TGenre::Tour ? " lap " : " source ") +
                               QByteArray::number(cle.slot) + ' ' +
                               QByteArray::number(cle.position) + ' ' + QByteArray::number(cle.ms) +
                               '\n';
            }
        }
    }
    // No header without marks: the caller takes the empty result as the sign that no side file is
    // wanted.
    if (marques.isEmpty())
        return {};
    return Entete + "\nrace " + Empreinte(octetsCourse) + '\n' + marques;
}

bool LitCorrections(TCourse& course, const QByteArray& octetsCourse, const QByteArray& texte)
{
    // Every line ends with its line feed: a file that does not was cut short.
    if (!texte.endsWith('\n'))
        return false;
    // The text ends with a line feed, so the split yields one empty piece after it, dropped here;
    // an empty line anywhere else has too few fields and refuses the text.
    QList<QByteArray> lignes = texte.split('\n');
    lignes.removeLast();
    if (lignes.size() < 2 || lignes[0].trimmed() != Entete ||
        lignes[1].trimmed() != "race " + Empreinte(octetsCourse))
        return false;
    std::map<TRang, TCorrectionsManche> lues;
    for (qsizetype i = 2; i < lignes.size(); ++i) {
        const QList<QByteArray> champs = lignes[i].trimmed().split(' ');
        const QByteArray& genre = champs.value(0);
        const bool ecartee = genre == "dismissed";
        // Two spaces in a row make an empty field and so a wrong count. A dismissed flag has three
        // fields more than the other marks: its source word, position and time.
        if (champs.size() != (ecartee ? 8 : 5) || (genre != "laps" && genre != "time" && !ecartee))
            return false;
        // A cursor rather than fixed indexes, because the word "lap" or "source" sits between the
        // round and the slot and shifts what follows.
        qsizetype champ = 1;
        qint64 c = 0, s = 0, r = 0, slot = 0;
        if (!Nombre(champs[champ++], 1, 1 << 20, c) || !Nombre(champs[champ++], 1, 1 << 20, s) ||
            !Nombre(champs[champ++], 1, 1 << 20, r))
            return false;
        TCleAlerte cle;
        if (ecartee) {
            const QByteArray& sorte = champs[champ++];
            if (sorte != "lap" && sorte != "source")
                return false;
            cle.genre = sorte == "lap" ? TCleAlerte::TGenre::Tour : TCleAlerte::TGenre::Source;
        }
        if (!Nombre(champs[champ++], 0, 1 << 20, slot))
            return false;
        // Lines for the same round gather in one entry, and the sets absorb repeated lines. The
        // bound of 1 << 20 on each number lets it fit an int.
        TCorrectionsManche& corrections =
            lues[{static_cast<int>(c - 1), static_cast<int>(s - 1), static_cast<int>(r - 1)}];
        if (genre == "laps")
            corrections.tours.insert(static_cast<int>(slot));
        else if (genre == "time")
            corrections.tempsTotal.insert(static_cast<int>(slot));
        else {
            // Unlike the slot, the position may be negative, and the time may take any 64-bit
            // value.
            qint64 position = 0;
            qint64 ms = 0;
            if (!Nombre(champs[champ++], -(1 << 20), 1 << 20, position) ||
                !Nombre(champs[champ], std::numeric_limits<qint64>::min(),
                        std::numeric_limits<qint64>::max(), ms))
                return false;
            cle.ms = ms;
            cle.slot = static_cast<int>(slot);
            cle.position = static_cast<int>(position);
            corrections.ecartees.insert(cle);
        }
    }
    for (auto& [rang, corrections] : lues) {
        const auto [c, s, r] = rang;
        // The order of the tests matters: each index is checked before the next test uses it to
        // reach a deeper list.
        if (c >= course.Categories.Count() || s >= course.Categories[c]->Series.Count() ||
            r >= course.Categories[c]->Series[s]->Manches.Count())
            continue;
        TManche& manche = *course.Categories[c]->Series[s]->Manches[r];
        // Slots index the round's pilots: with 4 pilots, marks for slots 0 to 3 stay and a mark
        // for slot 4 is dropped.
        const int pilotes = static_cast<int>(manche.Pilotes.size());
        std::erase_if(corrections.tours, [pilotes](int slot) { return slot >= pilotes; });
        std::erase_if(corrections.tempsTotal, [pilotes](int slot) { return slot >= pilotes; });
        std::erase_if(corrections.ecartees,
                      [pilotes](const TCleAlerte& cle) { return cle.slot >= pilotes; });
        manche.Corrections = std::move(corrections);
    }
    return true;
}
