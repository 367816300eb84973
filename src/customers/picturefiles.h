#pragma once
// Customer photos and inspection pictures: chosen in the file dialog,
// accepted only when they decode as pictures, copied under a name made of
// the moment and a five-digit draw with the file's real suffix.
#include "platform/dialogs.h"

#include <QString>
#include <optional>

namespace customers {

// The choices of the picture dialogs.
inline constexpr const char* kPictureFilter = "图片文件(*.jpg)|*.jpg|图片文件(*.bmp)|*.bmp|所有文件(*.*)|*.*";

// True when the file decodes as a JPEG, PNG or BMP picture.
bool isPicture(const QString& path);

// Shows the open dialog; the chosen file when it is a picture. A chosen
// file that is none is refused with a message; a cancel chooses nothing.
std::optional<QString> choosePicture(platform::CommonDialog& dialog);

struct CopiedPicture {
    QString name;     // the copy's file name, without folder; empty when nothing was copied
    QString problem;  // why nothing was copied
};

// Copies the picture `source` into `folder`, which must exist: the program
// does not make picture folders (a missing share must not turn into a
// local folder that the other stations never see).
CopiedPicture copyPicture(const QString& source, const QString& folder);

} // namespace customers
