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

class TChemin
{
public:
    explicit TChemin(const QString& dossierProgramme);
    TChemin(const TChemin&) = delete;
    TChemin& operator=(const TChemin&) = delete;
    virtual ~TChemin() = default;

    const QString& DossierProgramme() const { return dossierProgramme_; }
    const QString& DossierDonnees() const { return dossierDonnees_; }
    virtual void SetDossierDonnees(const QString& dossier);

private:
    QString dossierProgramme_;
    QString dossierDonnees_;
};

// The folder helper of the run, on the folder of the running program.
TChemin& Chemin();
