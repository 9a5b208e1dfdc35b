// A request to the live results server: its path (the first line of the input) and its
// Accept-Language header (the rest). Whatever they hold, the language is one the page speaks,
// only the page's own files are named, and an API path answers valid JSON or nothing; a path
// that holds an escape or a parent never names anything.
#include "FuzzSupport.h"

#include "live/ULiveDiffusion.h"
#include "live/ULivePage.h"
#include "model/UCourse.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// A race of one category, one series and one round, for the API to answer from.
TCourse& Course()
{
    static TCourse course;
    if (course.Categories.Count() == 0) {
        TCategorie* categorie = course.Categories.NouvelleCategorie();
        categorie->Libelle = u"Open"_s;
        TSerie* serie = categorie->NouvelleSerie();
        auto pilote = std::make_unique<TPilote>();
        pilote->NomPilote = u"Pilote"_s;
        serie->AjoutePilote(pilote->Id, 0);
        categorie->Pilotes.Add(std::move(pilote));
        serie->NouvelleManche();
    }
    return course;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = InputBytes(data, size);
    const qsizetype fin = input.indexOf('\n');
    const QString chemin = QString::fromUtf8(fin < 0 ? input : input.left(fin));
    const QByteArray langue = fin < 0 ? QByteArray() : input.mid(fin + 1);

    const QString choisie = LanguePage(langue);
    Require(choisie == u"fr"_s || choisie == u"en"_s || choisie == u"es"_s,
            "a language the page does not speak");
    const bool etrange = chemin.contains(u'%') || chemin.contains(u"/.."_s) ||
                         chemin.contains(u"//"_s) || chemin.contains(u'\\');
    if (FichierPage(chemin))
        Require(!etrange, "an odd path names a file of the page");
    static TLiveDiffusion diffusion(Course(), u"fuzz.run"_s, {});
    if (const std::optional<QByteArray> document = diffusion.Api(chemin)) {
        Require(!etrange, "an odd path names an API document");
        QJsonParseError erreur;
        QJsonDocument::fromJson(*document, &erreur);
        Require(erreur.error == QJsonParseError::NoError, "an API document is not JSON");
    }
    return 0;
}
