// The photo list file: any list loads, and every photo it gives writes a line that reads back
// as the same photo.
#include "FuzzSupport.h"

#include "windows/UPhotoKesto.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString programme = QFileInfo(ScratchPath(u"programme"_s)).absoluteFilePath();
    // mkpath also succeeds when the folder exists, so successive inputs can reuse it.
    QDir().mkpath(programme + u"/kesto"_s);
    TLstPhotoKesto catalogue(programme);
    // The input must be on disk before Charge, at the path the catalogue itself gives.
    WriteScratchFile(catalogue.FichierListe(false), InputBytes(data, size));
    catalogue.Charge();
    for (int i = 0; i < catalogue.Count(); ++i) {
        const TPhotoKesto& photo = catalogue.Get(i);
        // Only asks that the id finds some photo, so two entries with the same id do not fail
        // here.
        Require(catalogue.FindPhoto(photo.Id) != nullptr, "a loaded photo cannot be found");
        const auto relue = LitLignePhoto(LignePhoto(photo));
        // Checked before relue is dereferenced below.
        Require(relue.has_value(), "a photo's line does not read");
        Require(relue->Id == photo.Id && relue->Nom == photo.Nom &&
                    relue->Chassis == photo.Chassis && relue->Marque == photo.Marque &&
                    relue->CleTri == photo.CleTri,
                "a photo's line reads as another photo");
    }
    // Checked outside the loop, so it also holds for a list that gives no photo.
    Require(catalogue.NextPersonalId() >= PremierIdPerso, "a personal id below the first");
    return 0;
}
