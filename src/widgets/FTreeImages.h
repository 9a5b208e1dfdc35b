#pragma once

#include <QIcon>
#include <QPixmap>

// The pictures of the race tree, by image number (11 category, 12 selected category, 13 series,
// 14 selected series, 15 pilot, 16 round, 17 standings, 20 track). Drawn, not loaded.
QIcon TreeImage(int numero);
// The title picture centred in the empty dock panel.
QPixmap TitlePicture();
