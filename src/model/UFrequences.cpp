/*
 * Keeps the list of radio frequencies, as text in MHz, and the frequency lists of pilots. Charge
 * takes the first list it finds, the user's file, then the factory file, then the built-in table,
 * and Enregistre writes only to the user's file. LitFrequences and EcritFrequences convert between
 * the file bytes and the list. The two functions for pilots use the placeholder of
 * FrequenceInconnue to stand for a list without a known frequency.
 */
#include "model/UFrequences.h"

#include "support/Ansi_.h"
#include "support/UChemin.h"

#include <QDir>
#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

QString FrequenceInconnue()
{
    return u"??.???"_s;
}

namespace {

// Counts in whole thousandths, so no rounding creeps in, and pads the remainder to three digits:
// 40005 gives "40.005", not "40.5".
void AjouteSuite(QStringList& liste, int premierMilliemes, int pasMilliemes, int nombre)
{
    for (int i = 0; i < nombre; ++i) {
        const int milliemes = premierMilliemes + i * pasMilliemes;
        liste.append(u"%1.%2"_s.arg(milliemes / 1000).arg(milliemes % 1000, 3, 10, QChar(u'0')));
    }
}

} // namespace

QStringList FrequencesIntegrees()
{
    QStringList liste = {
        // 26 MHz
        u"26.380"_s, u"26.640"_s, u"26.740"_s, u"26.800"_s, u"26.815"_s, u"26.835"_s, u"26.855"_s,
        u"26.875"_s, u"26.895"_s, u"26.915"_s, u"26.935"_s, u"26.955"_s, u"26.975"_s, u"26.995"_s,
        // 27 MHz
        u"27.025"_s, u"27.045"_s, u"27.065"_s, u"27.095"_s, u"27.125"_s, u"27.145"_s, u"27.165"_s,
        u"27.185"_s, u"27.195"_s, u"27.205"_s, u"27.225"_s, u"27.245"_s, u"27.255"_s, u"27.280"_s,
        u"27.300"_s, u"27.320"_s, u"27.340"_s, u"27.360"_s, u"27.380"_s, u"27.400"_s, u"27.420"_s,
        u"27.440"_s, u"27.460"_s, u"27.490"_s, u"27.510"_s, u"27.540"_s, u"27.560"_s, u"27.590"_s,
        u"27.610"_s, u"27.640"_s, u"27.660"_s, u"27.690"_s,
        // 29 MHz
        u"29.605"_s, u"29.625"_s, u"29.645"_s, u"29.665"_s, u"29.685"_s, u"29.705"_s, u"29.725"_s,
        u"29.745"_s, u"29.765"_s, u"29.785"_s, u"29.825"_s, u"29.865"_s, u"29.905"_s, u"29.945"_s,
        u"29.985"_s};
    // Thirty steps of 10 from 40665 run from "40.665" to "40.955"; the next line runs from
    // "75.410" to "75.990" in steps of 20.
    AjouteSuite(liste, 40665, 10, 30); // 40 MHz
    AjouteSuite(liste, 75410, 20, 30); // 75 MHz
    return liste;
}

QStringList LitFrequences(QByteArrayView bytes)
{
    QStringList liste;
    const QString texte = FromAnsi(bytes);
    for (const QString& ligne : texte.split(u'\n')) {
        // Trimming also removes the carriage return that EcritFrequences puts before each line
        // feed.
        const QString propre = ligne.trimmed();
        if (propre.isEmpty())
            continue;
        // The same blanks as the trimming: a non-breaking space ends the word too.
        const auto blanc =
            std::find_if(propre.cbegin(), propre.cend(), [](QChar c) { return c.isSpace(); });
        // Only the first word counts, so text after the frequency is dropped: "26.995 spare" is
        // read as "26.995". Repeated entries are kept.
        liste.append(propre.left(blanc - propre.cbegin()));
    }
    return liste;
}

QByteArray EcritFrequences(const QStringList& frequences)
{
    QByteArray bytes;
    for (const QString& frequence : frequences)
        bytes += ToAnsi(frequence) + "\r\n";
    return bytes;
}

QColor CouleurBande(const QString& frequence)
{
    const qsizetype point = frequence.indexOf(u'.');
    bool nombre = false;
    const int bande = (point < 0 ? frequence : frequence.left(point)).toInt(&nombre);
    switch (nombre ? bande : 0) {
    case 2:
        return QColor(128, 0, 0);
    case 26:
        return QColor(0, 0, 255);
    case 27:
        return QColor(0, 128, 0);
    case 29:
        return QColor(0, 0, 128);
    case 40:
        return QColor(0, 128, 128);
    case 41:
        return QColor(255, 0, 0);
    case 72:
        return QColor(128, 128, 128);
    case 75:
        return QColor(128, 128, 0);
    default:
        return QColor(0, 0, 0);
    }
}

// Without a user folder everything sits in the factory folder; the file names differ, so a save
// still leaves the factory list alone.
TListeFrequences::TListeFrequences(const QString& dossierUsine, const QString& dossierUtilisateur)
    : dossierUsine_(dossierUsine)
    , dossierUtilisateur_(dossierUtilisateur.isEmpty() ? dossierUsine : dossierUtilisateur)
{
}

QString TListeFrequences::Fichier() const
{
    return Join(dossierUtilisateur_, u"List_Frequences.txt"_s);
}

QString TListeFrequences::FichierUsine() const
{
    return Join(dossierUsine_, u"Frequences.ori"_s);
}

QString TListeFrequences::FichierBackup() const
{
    return Join(dossierUtilisateur_, u"List_Frequences.bak"_s);
}

void TListeFrequences::Charge()
{
    // The first file that exists settles it, even if it holds no frequency: the list is then empty
    // and the next source is not tried. A read that throws leaves the previous list in place.
    for (const QString& chemin : {Fichier(), FichierUsine()}) {
        if (QFile::exists(chemin)) {
            frequences_ = LitFrequences(ReadWholeFile(chemin));
            return;
        }
    }
    frequences_ = FrequencesIntegrees();
}

void TListeFrequences::Enregistre(TFileOps& ops) const
{
    // The folder must exist first, since the save starts by creating a temporary file in it.
    QDir().mkpath(dossierUtilisateur_);
    SaveWithBackup(Fichier(), FichierBackup(), EcritFrequences(frequences_), ops);
}

bool AjouteFrequencePilote(QStringList& frequences, const QString& frequence)
{
    // False tells the caller that the list did not change, for an empty text as for a duplicate.
    if (frequence.isEmpty() || frequences.contains(frequence))
        return false;
    if (frequence != FrequenceInconnue())
        frequences.removeAll(FrequenceInconnue());
    frequences.append(frequence);
    return true;
}

bool RetireFrequencePilote(QStringList& frequences, int index)
{
    if (index < 0 || index >= frequences.size())
        return false;
    frequences.removeAt(index);
    // Taking away the last entry puts the placeholder back, so a successful removal never leaves
    // the list empty.
    if (frequences.isEmpty())
        frequences.append(FrequenceInconnue());
    return true;
}
