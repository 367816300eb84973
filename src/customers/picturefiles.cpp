/*
 * Lets the operator pick a picture file and checks that it decodes as a JPEG, PNG or BMP picture.
 * It then copies the file into an existing picture folder through the product picture store and
 * returns the new name or the reason nothing was copied.
 */
#include "customers/picturefiles.h"

#include "goods/productpicture.h"
#include "platform/msgbox.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace customers {

bool isPicture(const QString& path)
{
    QImageReader reader(path);
    // The format is judged from the content, so a renamed file is judged by what it holds, and a
    // full read then rejects files that do not decode.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    if (format != "jpeg" && format != "jpg" && format != "png" && format != "bmp")
        return false;
    return !reader.read().isNull();
}

std::optional<QString> choosePicture(platform::CommonDialog& dialog)
{
    dialog.Filter = QString::fromUtf8(kPictureFilter);
    dialog.FilterIndex = 1;
    // A cancel or an empty file name gives none without any message.
    if (!dialog.ShowOpen() || dialog.FileName.isEmpty())
        return std::nullopt;
    if (!isPicture(dialog.FileName)) {
        platform::MsgBox(QStringLiteral("%1 不是 jpg、png 或 bmp 图片，请另选一个文件")
                             .arg(QDir::toNativeSeparators(dialog.FileName)),
                         platform::vbExclamation);
        return std::nullopt;
    }
    return dialog.FileName;
}

CopiedPicture copyPicture(const QString& source, const QString& folder)
{
    // A missing folder is reported and nothing is copied.
    if (!QFileInfo(folder).isDir())
        return {QString(), QStringLiteral("图片文件夹 %1 不存在").arg(QDir::toNativeSeparators(folder))};
    // The name and the problem come straight from the product picture store.
    const goods::StoredPicture stored = goods::storeProductPicture(source, folder, goods::now());
    return {stored.fileName, stored.problem};
}

} // namespace customers
