#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>
#include <map>
#include <tuple>

// The car photos of the tables, scaled once for each size they are drawn at: a heat redraws
// its rows at every passage and must not scale a picture each time. A picture changed in the
// catalogue is another picture: it is scaled again.
class TCachePhotos
{
public:
    // The picture of a photo id; a null image when it has none.
    using TSource = std::function<QImage(std::int32_t id)>;

    explicit TCachePhotos(TSource source);

    // The size of the picture of a photo drawn in a cell of that size: as high as the cell less
    // a pixel above and below, in the proportions of a car picture, and never wider than a
    // third of the cell so that the name beside it keeps its place.
    static QSize Taille(QSize cellule);
    // The photo scaled to taille; a null icon for no photo or a photo without picture.
    const QIcon& Photo(std::int32_t id, QSize taille);

private:
    TSource source_;
    // By picture (its cache key) and size.
    std::map<std::tuple<qint64, int, int>, QIcon> cache_;
};
