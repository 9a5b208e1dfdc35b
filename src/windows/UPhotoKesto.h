#pragma once

#include "model/UFichier.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// The catalogue of car photos in the folders "kesto": the factory photos of "liste.txt" (ids
// below 10000, only read) among the files shipped with the program, and the personal photos of
// "listeperso.txt" (ids 10000 and above, written by the program) in the user's data. The picture of
// photo n is "kesto/<n>.jpg", n zero-padded to three digits. The program holds one catalogue,
// shared by the pilot editor, the heat window and the pilot lists.

constexpr std::int32_t PremierIdPerso = 10000;
// The size of a car picture entered in the program.
constexpr QSize TaillePhoto(136, 83);

struct TPhotoKesto
{
    std::int32_t Id = 0;
    QString Nom;
    QString Chassis;
    QString Marque;
    QString CleTri; // orders the "Photo" column; empty for photos entered in the program
    QImage Image;   // null when the picture file is missing

    bool Perso() const { return Id >= PremierIdPerso; }
};

// One list line: id;name;chassis;make;sort key. Blanks around name, chassis and make are
// trimmed, a missing field is empty. No photo when the id is 0 or not a number.
std::optional<TPhotoKesto> LitLignePhoto(const QString& ligne);
QString LignePhoto(const TPhotoKesto& photo);
// "007.jpg", "10000.jpg".
QString NomImagePhoto(std::int32_t id);

enum class TColonnePhoto { Photo, Nom, Chassis, Marque };
// Orders photos by one column (the "Photo" column by sort key), by exact character comparison;
// photos that compare equal keep their order.
void TriePhotos(std::vector<const TPhotoKesto*>& photos, TColonnePhoto colonne, bool descendant);

// Where a source picture of that size lands in a car picture: the whole picture, or with
// keepRatio the largest rectangle of the source's proportions that fits, centred.
QRect CadrePhoto(QSize source, bool keepRatio);
// The car picture made from a source picture: white, with the source resampled into
// CadrePhoto.
QImage ImagePhoto(const QImage& source, bool keepRatio);
// A car picture for no photo: white with a black frame and both diagonals.
QImage ImageSansPhoto();

class TLstPhotoKesto
{
public:
    // The catalogue of the folders "kesto" (any letter case) of dossierUsine (the shipped files)
    // and of dossierPerso (the user's data; dossierUsine when empty); empty until Charge.
    explicit TLstPhotoKesto(const QString& dossierUsine, const QString& dossierPerso = QString());

    // The "kesto" folder of the factory photos, and that of the personal ones.
    QString Dossier() const;
    QString DossierPerso() const;
    QString FichierListe(bool perso) const;
    QString FichierImage(std::int32_t id) const;

    // Reads the factory list, then the personal list, with their pictures. Missing files give
    // an empty part and empty pictures.
    void Charge();

    int Count() const { return static_cast<int>(photos_.size()); }
    const TPhotoKesto& Get(int index) const { return photos_.at(static_cast<std::size_t>(index)); }
    // The first photo with that id, or null.
    const TPhotoKesto* FindPhoto(std::int32_t id) const;
    // The picture of that photo; a null image when there is none.
    QImage PhotoPicture(std::int32_t id) const;
    // 10000, or one more than the highest id when that is 10000 or more.
    std::int32_t NextPersonalId() const;
    // The distinct chassis (the empty one included) and the distinct non-empty makes, sorted.
    QStringList ListeChassis() const;
    QStringList ListeMarques() const;

    // Changes of the personal photos. The picture goes to its file first, then the personal
    // list is rewritten; when a write fails, the change is undone (catalogue and files) and
    // EFichier is raised.
    std::int32_t AjoutePhoto(const QString& nom, const QString& chassis, const QString& marque,
                             const QImage& image, TFileOps& ops = DiskFileOps());
    // The picture file is rewritten only when image differs from the photo's; the sort key
    // stays. False when there is no personal photo with that id.
    bool ModifiePhoto(std::int32_t id, const QString& nom, const QString& chassis,
                      const QString& marque, const QImage& image, TFileOps& ops = DiskFileOps());
    // Removes every photo with that id, rewrites the personal list, then deletes the picture
    // file. False when no photo has the id.
    bool DeletePhoto(std::int32_t id, TFileOps& ops = DiskFileOps());
    // Writes one line per personal photo, in catalogue order, through a temporary file.
    void SavePersonalList(TFileOps& ops = DiskFileOps()) const;

private:
    void LitListe(bool perso);
    void EcritImage(std::int32_t id, const QImage& image, TFileOps& ops) const;

    QString dossierUsine_;
    QString dossierPerso_;
    std::vector<TPhotoKesto> photos_;
};
