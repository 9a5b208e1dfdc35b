/*
 * Sizes car photos for table cells and keeps the scaled icons in a map. Photo asks the source for
 * the image at every call, because the image's cache key is part of the map key.
 */
#include "widgets/FCachePhotos.h"

#include <QPixmap>

#include <algorithm>

namespace {

// The proportions of a car picture (136 by 83).
constexpr int LargeurPhoto = 136;
constexpr int HauteurPhoto = 83;
// Enough for every pilot of a night at the sizes of a few tables.
constexpr std::size_t MaxPhotos = 512;

} // namespace

TCachePhotos::TCachePhotos(TSource source)
    : source_(std::move(source))
{
}

QSize TCachePhotos::Taille(QSize cellule)
{
    int hauteur = std::max(0, cellule.height() - 2);
    int largeur = hauteur * LargeurPhoto / HauteurPhoto;
    // A 300 by 40 cell gives 62 by 38; in a 120 by 40 cell the width is held to 40 and the height
    // drops to 24.
    if (largeur > cellule.width() / 3) {
        largeur = cellule.width() / 3;
        hauteur = largeur * HauteurPhoto / LargeurPhoto;
    }
    return {largeur, hauteur};
}

const QIcon& TCachePhotos::Photo(std::int32_t id, QSize taille)
{
    static const QIcon Aucune;
    if (id == 0 || taille.isEmpty() || !source_)
        return Aucune;
    const QImage image = source_(id);
    if (image.isNull())
        return Aucune;
    const auto cle = std::make_tuple(image.cacheKey(), taille.width(), taille.height());
    if (const auto trouve = cache_.find(cle); trouve != cache_.end())
        return trouve->second;
    // Emptying the map ends the references returned earlier, so an icon must be used or copied
    // before the next call.
    if (cache_.size() >= MaxPhotos)
        cache_.clear();
    QIcon icone;
    icone.addPixmap(
        QPixmap::fromImage(image.scaled(taille, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    return cache_.emplace(cle, icone).first->second;
}
