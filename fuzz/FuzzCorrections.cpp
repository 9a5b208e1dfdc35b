// The marks of corrected results kept beside a race file: a text is either refused, leaving
// the race without marks, or read into marks that write back to a text reading the same.
#include "FuzzSupport.h"

#include "document/UCourseDemo.h"
#include "model/UCorrectionsFichier.h"
#include "model/UCourse.h"

#include <memory>
#include <vector>

namespace {

// Stands for the bytes of the race file the side file goes with.
const QByteArray OctetsCourse = QByteArrayLiteral("race file");

std::vector<TCorrectionsManche> Marques(const TCourse& course)
{
    std::vector<TCorrectionsManche> marques;
    for (const auto& categorie : course.Categories)
        for (const auto& serie : categorie->Series)
            for (const auto& manche : serie->Manches)
                marques.push_back(manche->Corrections);
    return marques;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<TCorrectionsManche> sansMarque = Marques(*CourseDemo());
    const std::unique_ptr<TCourse> course = CourseDemo();
    if (!LitCorrections(*course, OctetsCourse, InputBytes(data, size))) {
        Require(Marques(*course) == sansMarque, "a refused text left marks");
        return 0;
    }
    const QByteArray texte = TexteCorrections(*course, OctetsCourse);
    const std::unique_ptr<TCourse> relue = CourseDemo();
    Require(texte.isEmpty() ? Marques(*course) == sansMarque
                            : LitCorrections(*relue, OctetsCourse, texte),
            "written marks do not read back");
    Require(Marques(*relue) == Marques(*course), "written marks read differently");
    return 0;
}
