#pragma once
// A product's picture, copied into the folder the web ordering component
// shows pictures from.
#include "goods/stamp.h"

#include <QDateTime>
#include <QString>

namespace goods {

// Wxweb/images under the program folder.
QString webPictureFolder();

struct StoredPicture {
    QString fileName;  // the copy's name, without folder; empty when nothing was copied
    QString problem;   // why nothing was copied
};

// Copies `source` into `folder` (made when missing) when it decodes as a
// JPEG, PNG or BMP picture. The copy is named by the moment and a
// five-digit draw, with the suffix the file really has: its own when that
// names its kind ("jpeg" stays "jpeg"), else the kind's usual one. An
// existing file is never overwritten; the number is drawn again.
StoredPicture storeProductPicture(const QString& source, const QString& folder, const QDateTime& moment,
                                  const FiveDigitDraw& draw = drawFiveDigits);

} // namespace goods
