#pragma once

#include "model/UFichier.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QString>
#include <QStringList>

// The radio frequencies offered to the pilots ("available" frequencies), kept in
// "List_Frequences.txt" in the user's data folder. The factory list "Frequences.ori", shipped
// with the program, stands in while that file does not exist, and a built-in list when neither
// does. The program holds one list;
// the pilot editor offers it and the options window edits and saves it.

// The frequency of a pilot whose frequency is not known.
QString FrequenceInconnue();

// 121 entries of the 26, 27, 29, 40 and 75 MHz bands, three decimals each.
QStringList FrequencesIntegrees();

// One frequency per line that is not blank: its first blank-separated word (a comment may
// follow on the line). Windows-1252 text, CR LF or LF line ends.
QStringList LitFrequences(QByteArrayView bytes);
// One frequency per line, CR LF after each, Windows-1252.
QByteArray EcritFrequences(const QStringList& frequences);

// The colour an available frequency is drawn in, chosen by its band: the whole number before
// its first "." ("2.4GHz" is band 2; a text that is not a number is black).
QColor CouleurBande(const QString& frequence);

class TListeFrequences
{
public:
    // The factory list in dossierUsine (the shipped files), the list and its backup in
    // dossierUtilisateur (the user's data); one folder holds them all when that one is empty.
    explicit TListeFrequences(const QString& dossierUsine,
                              const QString& dossierUtilisateur = QString());

    QString Fichier() const;       // "List_Frequences.txt"
    QString FichierUsine() const;  // "Frequences.ori"
    QString FichierBackup() const; // "List_Frequences.bak"

    // "List_Frequences.txt", else the factory list, else the built-in list. A file that exists
    // but cannot be read raises EFichier and leaves the list as it was.
    void Charge();
    // Writes the list through a temporary file; the file it replaces becomes the one backup
    // generation. EFichier on failure, the previous file left in place.
    void Enregistre(TFileOps& ops = DiskFileOps()) const;

    const QStringList& Frequences() const { return frequences_; }
    void SetFrequences(const QStringList& frequences) { frequences_ = frequences; }

private:
    QString dossierUsine_;
    QString dossierUtilisateur_;
    QStringList frequences_ = FrequencesIntegrees();
};

// The frequencies of one pilot, as the pilot editor changes them: never empty once it has
// entries, the unknown frequency standing in for none.

// Appends frequence unless listed; it replaces the unknown frequency. False when nothing
// changed.
bool AjouteFrequencePilote(QStringList& frequences, const QString& frequence);
// Removes the entry at index; the unknown frequency comes back when the list becomes empty.
// False when index is outside the list.
bool RetireFrequencePilote(QStringList& frequences, int index);
