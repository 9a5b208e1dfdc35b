#pragma once

#include <QString>

#include <stdexcept>

// Folder paths always end with the folder separator. A backslash in a path written in the
// program's texts ("Language\") is a folder separator, never a character of a name.

QString Join(const QString& dir, const QString& name);
// The path itself when it exists, else the existing path that differs only in letter case
// (files shipped for a case-blind system keep their names), else an empty string.
QString FindPathIgnoringCase(const QString& path);

class EDossierSpecial : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum class TDossierSpecial {
    Windows = 0,
    Systeme = 1,
    Temporaire = 2,
    Bureau = 3,
    Programmes = 4,
    MenuDemarrer = 5,
    Demarrage = 6,
    Documents = 7,
};

QString DossierSpecial(TDossierSpecial kind);

// The folders of the program, one for each role.
struct TDossiers
{
    QString Programme; // the running program's own folder
    QString Fournis;   // the files shipped with the program, only read
    QString Donnees;   // the user's files: pilot bank, events, tracks, added photos, frequencies
    QString Etat;      // the log
};

// What the roles are found from: where the program runs and the user's base folders.
struct TBasesDossiers
{
    bool Windows = false;
    QString Programme;          // the folder of the executable
    QString DonneesUtilisateur; // ~/.local/share/Korv, %APPDATA%\Korv
    QString EtatUtilisateur;    // ~/.local/state/Korv, %LOCALAPPDATA%\Korv
};

// The shipped files sit beside the executable on Windows, and elsewhere when their language
// folder is found there (a build folder, an older copy run from its folder); otherwise the
// executable is installed in a "bin" folder and they are in "share/korv" beside it. The user's
// files and the log always go to the user's folders.
TDossiers DossiersPour(const TBasesDossiers& bases);
// The base folders of this system and user for a program in that folder (standard paths).
TBasesDossiers BasesDuSysteme(const QString& dossierProgramme);

class TChemin
{
public:
    explicit TChemin(const TDossiers& dossiers);
    TChemin(const TChemin&) = delete;
    TChemin& operator=(const TChemin&) = delete;

    const QString& DossierProgramme() const { return dossiers_.Programme; }
    const QString& DossierFournis() const { return dossiers_.Fournis; }
    const QString& DossierDonnees() const { return dossiers_.Donnees; }
    const QString& DossierEtat() const { return dossiers_.Etat; }
    const TDossiers& Dossiers() const { return dossiers_; }

private:
    TDossiers dossiers_;
};

// The folder helper of the run, on the folder of the running program.
TChemin& Chemin();
// Makes the run's folders those of a program in that folder (a program standing in for an
// installed one); before anything reads a file.
void SetDossierProgramme(const QString& dossierProgramme);
