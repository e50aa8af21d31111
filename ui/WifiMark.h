#pragma once

#include <QPixmap>

// The Wi-Fi mark of the tiles, decoded once for the program and shared by every tile. As a label's
// rich text it was parsed, and its picture read and decoded, once per tile; a label showing this
// pixmap looks the same (the text was one paragraph holding the picture alone). At the screen's pixel
// ratio, from an "@2x" file where there is one, as rich text picks it.
QPixmap wifiMark();

// The file rich text would draw for a picture at this device pixel ratio: "name@Nx.ext" for the ratio
// rounded up, or the nearest smaller N that exists, or the file itself; scale is set to that N (1 for
// the file itself).
QString atNxFile(const QString &file, qreal devicePixelRatio, int *scale);
