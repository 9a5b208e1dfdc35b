/*
 * Loads, saves and recovers a race, and keeps its modified flag in step with the disk. The content
 * goes through SaveToStream and LoadFromStream as tagged fields ended by a mark, with the
 * correction marks handled apart, after the race bytes they depend on. Loading fills a separate
 * race and then takes over its content, while saving builds all the bytes in memory before a file
 * is touched. With AutoSave on, SetModified leads straight into SaveToFile.
 */
#include "model/UCourse.h"

#include "model/UCorrectionsFichier.h"
#include "support/Stream_.h"
#include "support/USettings.h"

#include <QBuffer>
#include <QFileInfo>

#include <algorithm>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// These numbers are stored in race files and tell the loader which field follows, so changing one
// would make existing files read wrongly.
enum TCourseTag : std::int32_t {
    TagReserve = 0,
    TagTempsMiniParTour = 1,
    TagLongueurPiste = 2,
    TagCategories = 3,
};

// The marks of the corrections kept beside the race file; a side file that is missing, cannot
// be read or goes with another race file leaves the race without marks.
void LitMarques(TCourse& course, const QString& path)
{
    // The race file is read a second time here because its digest is taken over the raw bytes, not
    // over the parsed race. The result of LitCorrections is not needed: on false the race simply
    // has no marks.
    const QString marques = FichierCorrections(path);
    if (!QFileInfo(marques).isFile())
        return;
    try {
        LitCorrections(course, ReadWholeFile(path), ReadWholeFile(marques));
    } catch (const EFichier&) {
        // Never required: the race opens without its marks.
    }
}

} // namespace

TCourse::TCourse(TFileOps& fileOps)
    : AutoSave(Settings().AutoSave)
    , fileOps_(&fileOps)
{
}

void TCourse::Clear()
{
    Categories.Clear();
    modifie_ = false;
}

void TCourse::LoadFromFile(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        Clear();
        return;
    }
    // Read into a race of its own: a file that fails half-way must not leave half a race in
    // place of this one, where an automatic save would write it over the file.
    TCourse loaded(*fileOps_);
    LoadWholeFile(path, [&loaded](QIODevice& stream) { loaded.LoadFromStream(stream); });
    LitMarques(loaded, path);
    // After the swap the former categories belong to the local race and are freed with it on
    // return. AutoSave and the file operations are not taken over.
    std::swap(Categories, loaded.Categories);
    SetNom(loaded.Nom());
    Reserve = loaded.Reserve;
    TempsMiniParTour = loaded.TempsMiniParTour;
    LongueurPiste = loaded.LongueurPiste;
    nomFichier_ = path;
    modifie_ = false;
    Settings().SetTempsMiniParTour(TempsMiniParTour);
    std::vector<const TLstPilotes*> listes;
    for (const auto& categorie : Categories)
        listes.push_back(&categorie->Pilotes);
    NotePilotesCharges(listes);
}

QString TCourse::CopieRecuperable(const QString& path)
{
    // For "race.run" the candidates are "race.run.tmp" and "race.bak", the names SaveToFile leaves
    // behind.
    const QString run = WithExtension(path, u".run"_s);
    QFileInfoList copies;
    for (const QString& copie : {run + u".tmp"_s, WithExtension(run, u".bak"_s)})
        if (QFileInfo(copie).isFile())
            copies << QFileInfo(copie);
    // The temporary file holds the newer save when both carry the same time.
    std::stable_sort(copies.begin(), copies.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() > b.lastModified();
    });
    for (const QFileInfo& copie : copies) {
        try {
            // A full trial load is the test of a copy; the trial race is then discarded and only
            // the path is returned.
            TCourse essai;
            LoadWholeFile(copie.filePath(),
                          [&essai](QIODevice& stream) { essai.LoadFromStream(stream); });
            return copie.filePath();
        } catch (const std::exception&) {
            // A copy cut short or damaged: the other one may still do.
        }
    }
    return {};
}

void TCourse::LoadFromCopy(const QString& copie, const QString& path)
{
    // LoadFromFile sets the name to that of the copy and clears the modified flag, so both must be
    // set after it. The flag is set directly, which starts no automatic save.
    LoadFromFile(copie);
    nomFichier_ = WithExtension(path, u".run"_s);
    modifie_ = true;
}

void TCourse::SaveToFile(const QString& path)
{
    nomFichier_ = WithExtension(path, u".run"_s);
    // The same bytes are written and digested, so the marks match the file. The race goes first:
    // if writing the marks then fails, the older side file carries another digest and is ignored
    // once the content has changed.
    const QByteArray octets = ToBytes();
    SaveWithBackup(nomFichier_, WithExtension(nomFichier_, u".bak"_s), octets, *fileOps_);
    const QString marques = FichierCorrections(nomFichier_);
    const QByteArray texte = TexteCorrections(*this, octets);
    if (!texte.isEmpty())
        SaveReplacing(marques, texte, *fileOps_);
    else if (fileOps_->Exists(marques))
        fileOps_->Remove(marques);
    // Reached only when no step has thrown, which is what leaves the race modified after a failed
    // save.
    modifie_ = false;
}

void TCourse::SetModified(bool value)
{
    // Set before the save, which clears it again on success; an exception leaves it true.
    modifie_ = value;
    if (value && AutoSave && !nomFichier_.isEmpty())
        SaveToFile(nomFichier_);
}

TCategorie* TCourse::NouvelleCategorie()
{
    TCategorie* categorie = Categories.NouvelleCategorie();
    modifie_ = true;
    return categorie;
}

int TCourse::FirstFreeLapZId() const
{
    // With 1, 2 and 4 in use the answer is 3. The value 0 is not tried, so it can stand for "none
    // free".
    TLapZTable used{};
    Categories.MarkLapZIds(used);
    for (int number = 1; number <= 255; ++number)
        if (!used[static_cast<std::size_t>(number)])
            return number;
    return 0;
}

QString TCourse::NameOfLapZId(int number) const
{
    return Categories.NameOfLapZId(number);
}

void TCourse::SaveToStream(QIODevice& stream) const
{
    TMemObject::SaveToStream(stream);
    WriteIntField(stream, TagReserve, Reserve);
    WriteIntField(stream, TagTempsMiniParTour, TempsMiniParTour);
    WriteIntField(stream, TagLongueurPiste, LongueurPiste);
    // The categories are a list, not an integer: the 0 only fills the value that goes with the
    // tag, and LoadFromStream reads and drops it before the list.
    WriteIntField(stream, TagCategories, 0);
    Categories.SaveToStream(stream);
    WriteEndMark(stream);
}

void TCourse::LoadFromStream(QIODevice& stream)
{
    TMemObject::LoadFromStream(stream);
    // Fields may come in any order, and one that is absent keeps the value the race already had.
    for (std::int32_t tag = ReadTag(stream); tag != EndMark; tag = ReadTag(stream)) {
        switch (tag) {
        case TagReserve:
            ReadIntField(stream, Reserve);
            break;
        case TagTempsMiniParTour:
            ReadIntField(stream, TempsMiniParTour);
            break;
        case TagLongueurPiste:
            ReadIntField(stream, LongueurPiste);
            break;
        case TagCategories: {
            std::int32_t unused = 0;
            ReadIntField(stream, unused);
            Categories.LoadFromStream(stream);
            break;
        }
        default:
            // Stepping over the block of an unknown tag keeps the stream aligned on the next tag.
            SkipBlock(stream);
            break;
        }
    }
}

QByteArray TCourse::ToBytes() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    return buffer.data();
}
