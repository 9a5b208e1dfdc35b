/*
 * Manages a list of pictures described by two semicolon-separated text files, a supplied one and a
 * personal one, with a JPG file for each entry. Charge reads both into photos_, and the id alone
 * tells which folder holds a picture, those from PremierIdPerso on being personal. AjoutePhoto,
 * ModifiePhoto and DeletePhoto change photos_ and rewrite the personal list, putting photos_ back
 * if that write throws EFichier; the supplied list is just read. Free functions convert the lines,
 * sort entries and fit a picture into the fixed TaillePhoto frame.
 */
#include "windows/UPhotoKesto.h"

#include "support/Ansi_.h"
#include "support/UChemin.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <set>

using namespace Qt::StringLiterals;

std::optional<TPhotoKesto> LitLignePhoto(const QString& ligne)
{
    // split gives at least one field, even for an empty line, so at(0) below is valid.
    const QStringList champs = ligne.split(u';');
    bool nombre = false;
    const int id = champs.at(0).trimmed().toInt(&nombre);
    // Drops blank lines, lines that start with text, and id 0.
    if (!nombre || id == 0)
        return std::nullopt;
    // A short line is accepted: "7;ABC" gives id 7 and the name "ABC", the other fields staying
    // empty.
    const auto champ = [&champs](int i) { return i < champs.size() ? champs.at(i) : QString(); };
    TPhotoKesto photo;
    photo.Id = id;
    photo.Nom = champ(1).trimmed();
    photo.Chassis = champ(2).trimmed();
    photo.Marque = champ(3).trimmed();
    // Not trimmed, unlike the other texts: spaces in the key count when sorting.
    photo.CleTri = champ(4);
    return photo;
}

// Writes the fields in the order LitLignePhoto reads them. The four texts go in with a single arg
// call, so a "%3" inside a name is not replaced by the next text.
QString LignePhoto(const TPhotoKesto& photo)
{
    return u"%1;%2;%3;%4;%5"_s.arg(photo.Id).arg(photo.Nom, photo.Chassis, photo.Marque,
                                                 photo.CleTri);
}

// Pads to three digits at least: 7 gives "007.jpg" and 1234 gives "1234.jpg".
QString NomImagePhoto(std::int32_t id)
{
    return u"%1.jpg"_s.arg(id, 3, 10, QChar(u'0'));
}

namespace {

const QString& Colonne(const TPhotoKesto& photo, TColonnePhoto colonne)
{
    switch (colonne) {
    case TColonnePhoto::Photo:
        return photo.CleTri;
    case TColonnePhoto::Nom:
        return photo.Nom;
    case TColonnePhoto::Chassis:
        return photo.Chassis;
    // Leaves the switch so that the return below serves this column and ends the function for any
    // other value.
    case TColonnePhoto::Marque:
        break;
    }
    return photo.Marque;
}

} // namespace

// The sort is stable, so entries equal in this column keep their previous order. Descending order
// turns the comparison round instead of reversing the result, which keeps that true in both
// directions.
void TriePhotos(std::vector<const TPhotoKesto*>& photos, TColonnePhoto colonne, bool descendant)
{
    std::stable_sort(photos.begin(), photos.end(),
                     [colonne, descendant](const TPhotoKesto* a, const TPhotoKesto* b) {
                         const int c = QString::compare(Colonne(*a, colonne), Colonne(*b, colonne),
                                                        Qt::CaseSensitive);
                         return descendant ? c > 0 : c < 0;
                     });
}

QRect CadrePhoto(QSize source, bool keepRatio)
{
    const int w = TaillePhoto.width();
    const int h = TaillePhoto.height();
    // An empty source would make the scale below divide by zero; it gets the whole frame.
    if (!keepRatio || source.width() <= 0 || source.height() <= 0)
        return QRect(0, 0, w, h);
    // The largest size of the source's proportions that fits: a 400 x 300 picture becomes
    // 111 x 83, never stretched to the full width.
    const double echelle = std::min(double(w) / source.width(), double(h) / source.height());
    // Rounding could give one pixel too many, so each side is held to the frame.
    const QSize cible(std::min(w, static_cast<int>(std::lround(echelle * source.width()))),
                      std::min(h, static_cast<int>(std::lround(echelle * source.height()))));
    // Centres the picture; with 5 spare pixels across, 2 go to the left and 3 to the right.
    return QRect(QPoint((w - cible.width()) / 2, (h - cible.height()) / 2), cible);
}

QImage ImagePhoto(const QImage& source, bool keepRatio)
{
    QImage image(TaillePhoto, QImage::Format_RGB32);
    // A new QImage has undefined pixels, and the margins left by CadrePhoto are not painted later.
    // A null source leaves the picture all white.
    image.fill(Qt::white);
    const QRect cadre = CadrePhoto(source.size(), keepRatio);
    // Shrinking with smooth transformation averages the source pixels under each target pixel.
    const QImage reduite =
        source.scaled(cadre.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&image);
    painter.drawImage(cadre.topLeft(), reduite);
    return image;
}

QImage ImageSansPhoto()
{
    QImage image(TaillePhoto, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    // With a one-pixel pen drawRect covers one pixel more than the width and height, so the frame
    // is reduced to keep its right and bottom edges inside.
    const QRect cadre = image.rect().adjusted(0, 0, -1, -1);
    painter.drawRect(cadre);
    painter.drawLine(cadre.topLeft(), cadre.bottomRight());
    painter.drawLine(cadre.bottomLeft(), cadre.topRight());
    return image;
}

// Without a personal folder both lists share the supplied one; the names of the list files and the
// ranges of ids keep them apart.
TLstPhotoKesto::TLstPhotoKesto(const QString& dossierUsine, const QString& dossierPerso)
    : dossierUsine_(dossierUsine)
    , dossierPerso_(dossierPerso.isEmpty() ? dossierUsine : dossierPerso)
{
}

namespace {

// Returns the folder as spelled on the disk, or the expected path when there is none, so that
// mkpath has something to create.
QString DossierKesto(const QString& dossier)
{
    const QString attendu = Join(dossier, u"kesto"_s);
    const QString trouve = FindPathIgnoringCase(attendu);
    return trouve.isEmpty() ? attendu : trouve;
}

} // namespace

QString TLstPhotoKesto::Dossier() const
{
    return DossierKesto(dossierUsine_);
}

QString TLstPhotoKesto::DossierPerso() const
{
    return DossierKesto(dossierPerso_);
}

namespace {

// The file of that name in the folder, whatever the letter case of the name on the disk.
QString FichierDans(const QString& dossier, const QString& nom)
{
    // As in DossierKesto, the expected path is returned when nothing is found, which lets the
    // callers create the file.
    const QString attendu = Join(dossier, nom);
    const QString trouve = FindPathIgnoringCase(attendu);
    return trouve.isEmpty() ? attendu : trouve;
}

} // namespace

QString TLstPhotoKesto::FichierListe(bool perso) const
{
    return perso ? FichierDans(DossierPerso(), u"listeperso.txt"_s)
                 : FichierDans(Dossier(), u"liste.txt"_s);
}

QString TLstPhotoKesto::FichierImage(std::int32_t id) const
{
    return FichierDans(id >= PremierIdPerso ? DossierPerso() : Dossier(), NomImagePhoto(id));
}

// The supplied list comes first, so FindPhoto returns its entry if an id is in both. Pointers
// obtained from FindPhoto before this call are no longer valid.
void TLstPhotoKesto::Charge()
{
    photos_.clear();
    LitListe(false);
    LitListe(true);
}

void TLstPhotoKesto::LitListe(bool perso)
{
    const QString chemin = FichierListe(perso);
    if (!QFile::exists(chemin))
        return;
    const QString texte = FromAnsi(ReadWholeFile(chemin));
    for (QString ligne : texte.split(u'\n')) {
        // SavePersonalList ends its lines with "\r\n". The "\r" would otherwise stay at the end of
        // the sort key, which is not trimmed.
        if (ligne.endsWith(u'\r'))
            ligne.chop(1);
        std::optional<TPhotoKesto> photo = LitLignePhoto(ligne);
        if (!photo)
            continue;
        // A missing or unreadable picture gives a null image, and the entry is still listed.
        photo->Image = QImage(FichierImage(photo->Id), "JPG");
        photos_.push_back(std::move(*photo));
    }
}

// The pointer leads into photos_: adding, deleting or reloading can make it invalid, so it should
// not be kept.
const TPhotoKesto* TLstPhotoKesto::FindPhoto(std::int32_t id) const
{
    const auto it = std::find_if(photos_.begin(), photos_.end(),
                                 [id](const TPhotoKesto& p) { return p.Id == id; });
    return it == photos_.end() ? nullptr : &*it;
}

QImage TLstPhotoKesto::PhotoPicture(std::int32_t id) const
{
    const TPhotoKesto* photo = FindPhoto(id);
    return photo ? photo->Image : QImage();
}

// One more than the highest id, or PremierIdPerso when there is no personal entry yet. A gap lower
// down is not filled, but the highest id is given again once its entry is deleted.
std::int32_t TLstPhotoKesto::NextPersonalId() const
{
    std::int32_t plusHaut = 0;
    for (const TPhotoKesto& photo : photos_)
        plusHaut = std::max(plusHaut, photo.Id);
    return plusHaut >= PremierIdPerso ? plusHaut + 1 : PremierIdPerso;
}

QStringList TLstPhotoKesto::ListeChassis() const
{
    std::set<QString> chassis;
    for (const TPhotoKesto& photo : photos_)
        chassis.insert(photo.Chassis);
    // The empty choice is present even if every entry has a chassis, and it sorts first.
    // ListeMarques leaves empty texts out.
    chassis.insert(QString());
    return QStringList(chassis.begin(), chassis.end());
}

QStringList TLstPhotoKesto::ListeMarques() const
{
    std::set<QString> marques;
    for (const TPhotoKesto& photo : photos_)
        if (!photo.Marque.isEmpty())
            marques.insert(photo.Marque);
    return QStringList(marques.begin(), marques.end());
}

void TLstPhotoKesto::EcritImage(std::int32_t id, const QImage& image, TFileOps& ops) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoding into memory first means that a picture that cannot be encoded throws before any
    // file is touched.
    if (!image.save(&buffer, "JPG", 90))
        throw EFichier(FichierImage(id), u"cannot encode the picture"_s);
    QDir().mkpath(DossierPerso());
    SaveReplacing(FichierImage(id), bytes, ops);
}

void TLstPhotoKesto::SavePersonalList(TFileOps& ops) const
{
    QByteArray bytes;
    for (const TPhotoKesto& photo : photos_)
        if (photo.Perso())
            bytes += ToAnsi(LignePhoto(photo)) + "\r\n";
    QDir().mkpath(DossierPerso());
    SaveReplacing(FichierListe(true), bytes, ops);
}

std::int32_t TLstPhotoKesto::AjoutePhoto(const QString& nom, const QString& chassis,
                                         const QString& marque, const QImage& image, TFileOps& ops)
{
    TPhotoKesto photo;
    photo.Id = NextPersonalId();
    photo.Nom = nom;
    photo.Chassis = chassis;
    photo.Marque = marque;
    photo.Image = image;
    // The picture is written before the list, so the saved list does not name a picture still to
    // be written. If this throws, photos_ has not changed.
    EcritImage(photo.Id, image, ops);
    const std::int32_t id = photo.Id;
    photos_.push_back(std::move(photo));
    try {
        SavePersonalList(ops);
    } catch (const EFichier&) {
        // Undoes both steps, the entry and its picture, before passing the error on.
        photos_.pop_back();
        ops.Remove(FichierImage(id));
        throw;
    }
    return id;
}

bool TLstPhotoKesto::ModifiePhoto(std::int32_t id, const QString& nom, const QString& chassis,
                                  const QString& marque, const QImage& image, TFileOps& ops)
{
    const auto it = std::find_if(photos_.begin(), photos_.end(),
                                 [id](const TPhotoKesto& p) { return p.Id == id && p.Perso(); });
    if (it == photos_.end())
        return false;
    const TPhotoKesto avant = *it;
    // Compares the pixels. An unchanged picture is not written again, as each new JPG encoding
    // would lose some quality.
    const bool nouvelleImage = image != avant.Image;
    QByteArray ancienFichier;
    if (nouvelleImage) {
        {
            // Closed before the picture is replaced: Windows replaces no file that is open.
            QFile fichier(FichierImage(id));
            if (fichier.open(QIODevice::ReadOnly))
                ancienFichier = fichier.readAll();
        }
        EcritImage(id, image, ops);
    }
    it->Nom = nom;
    it->Chassis = chassis;
    it->Marque = marque;
    it->Image = image;
    try {
        SavePersonalList(ops);
    } catch (const EFichier&) {
        *it = avant;
        if (nouvelleImage) {
            // Null means that no earlier file was read, so the new picture is removed; otherwise
            // the old bytes are written back exactly, without a new encoding.
            if (ancienFichier.isNull())
                ops.Remove(FichierImage(id));
            else
                SaveReplacing(FichierImage(id), ancienFichier, ops);
        }
        throw;
    }
    return true;
}

bool TLstPhotoKesto::DeletePhoto(std::int32_t id, TFileOps& ops)
{
    // The whole list is copied because remove_if shifts the entries that follow, which could not
    // be undone from the deleted one alone.
    std::vector<TPhotoKesto> avant = photos_;
    const auto fin = std::remove_if(photos_.begin(), photos_.end(),
                                    [id](const TPhotoKesto& p) { return p.Id == id; });
    if (fin == photos_.end())
        return false;
    photos_.erase(fin, photos_.end());
    try {
        SavePersonalList(ops);
    } catch (const EFichier&) {
        photos_ = std::move(avant);
        throw;
    }
    // The picture goes last, once the list is saved: a failed save then leaves both the entry and
    // its file in place.
    const QString image = FichierImage(id);
    if (ops.Exists(image))
        ops.Remove(image);
    return true;
}
