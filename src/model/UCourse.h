#pragma once

#include "model/UCategorie.h"
#include "model/UFichier.h"
#include "support/Mem_.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The race: every category of one meeting, a few race-wide values, its file and whether it has
// changes not written yet. Its file is the ".run" file, with the previous save as ".bak".
class TCourse : public TMemObject
{
public:
    // The file operations are those of the disk unless a test stands in for them.
    explicit TCourse(TFileOps& fileOps = DiskFileOps());

    TLstCategories Categories;
    bool AutoSave;                     // write at every change; follows the setting
    std::int32_t Reserve = 0;          // kept in the file as read
    std::int32_t TempsMiniParTour = 0; // seconds, the setting when the race was last saved
    std::int32_t LongueurPiste = 0;    // metres per lap, 0 when unknown

    const QString& NomFichier() const { return nomFichier_; }
    bool Modifie() const { return modifie_; }

    // Frees the categories; the file name stays.
    void Clear();
    // A path that does not exist gives an empty race. A file that cannot be read raises
    // EFichier and leaves the race as it was. After a load the setting TempsMiniParTour takes
    // the race's value, the clubs of its pilots join the club list and its pilots are offered
    // to the bank. The marks of the corrections come from the side file when it goes with the
    // file.
    void LoadFromFile(const QString& path);
    // Writes to path with the extension ".run", the previous file becoming the ".bak", and the
    // marks of the corrections beside it (UCorrectionsFichier; none left when there are none).
    // On failure raises EFichier; the race stays modified.
    void SaveToFile(const QString& path);
    // A save cut between its last two renames leaves no ".run" but its ".bak" and the new
    // content as ".run.tmp": the newest of them that loads, or empty when none does.
    static QString CopieRecuperable(const QString& path);
    // The race read from a copy of its file (see CopieRecuperable), named after the file: the
    // next save writes the file again. Modified from then on. Raises EFichier as LoadFromFile.
    void LoadFromCopy(const QString& copie, const QString& path);
    // With AutoSave on and a file name known, a change is written at once (EFichier when that
    // fails, the race staying modified).
    void SetModified(bool value);
    TCategorie* NouvelleCategorie();
    // The smallest LapZ id from 1 to 255 that no pilot carries, or 0.
    int FirstFreeLapZId() const;
    QString NameOfLapZId(int number) const;

    void SaveToStream(QIODevice& stream) const override;
    void LoadFromStream(QIODevice& stream) override;
    // The whole race file in memory.
    QByteArray ToBytes() const;

private:
    TFileOps* fileOps_;
    QString nomFichier_;
    bool modifie_ = false;
};
