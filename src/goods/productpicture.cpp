/*
 * Copies an operator's picture into a web pictures folder under a fresh name. The picture is first
 * decoded so its real kind is known. The folder is then made, and names built from the moment's
 * stamp digits and a five-digit draw are tried until one is free. Each step that stops reports
 * through StoredPicture::problem, and fileName is set only after a copy succeeds.
 */
#include "goods/productpicture.h"

#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace goods {

namespace {

// The suffixes each kind of picture may carry, its usual one first.
QStringList suffixesOf(const QByteArray& format)
{
    // Formats arrive lowered as Qt's image reader reports them; any other format gives an empty
    // list, which the caller treats as a refusal.
    if (format == "jpeg" || format == "jpg")
        return {QStringLiteral("jpg"), QStringLiteral("jpeg")};
    if (format == "png")
        return {QStringLiteral("png")};
    if (format == "bmp")
        return {QStringLiteral("bmp")};
    return {};
}

// How many names are tried before giving up; each name that is already taken costs one draw.
constexpr int kNameDraws = 20;

} // namespace

QString webPictureFolder()
{
    return platform::programPath(QStringLiteral("Wxweb/images"));
}

StoredPicture storeProductPicture(const QString& source, const QString& folder, const QDateTime& moment,
                                  const FiveDigitDraw& draw)
{
    StoredPicture out;
    QImageReader reader(source);
    // The kind comes from the bytes, not from the suffix, so a PNG file named photo.jpg is stored
    // with suffix png.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    const QStringList suffixes = suffixesOf(format);
    // read() decodes the whole picture, so a file whose header names a known kind but whose data
    // does not decode is refused as well.
    if (suffixes.isEmpty() || reader.read().isNull()) {
        out.problem = QStringLiteral("%1 不是 jpg、png 或 bmp 图片").arg(QDir::toNativeSeparators(source));
        return out;
    }
    const QString own = QFileInfo(source).suffix().toLower();
    // A file photo.JPEG holding JPEG data keeps jpeg; the same data named photo.jfif gets jpg, the
    // first of its kind's suffixes.
    const QString suffix = suffixes.contains(own) ? own : suffixes.first();
    if (!QDir().mkpath(folder)) {
        out.problem = QStringLiteral("无法建立文件夹 %1").arg(QDir::toNativeSeparators(folder));
        return out;
    }
    for (int i = 0; i < kNameDraws; ++i) {
        const QString name = stampDigits(moment) + QString::number(draw ? draw() : drawFiveDigits())
                             + QLatin1Char('.') + suffix;
        const QString target = QDir(folder).filePath(name);
        // A taken name only costs a draw, but a copy that fails ends the attempt at once with the
        // copy's error.
        if (QFileInfo::exists(target))
            continue;
        QFile file(source);
        if (file.copy(target)) {
            out.fileName = name;
            return out;
        }
        out.problem = QStringLiteral("无法复制到 %1：%2").arg(QDir::toNativeSeparators(folder), file.errorString());
        return out;
    }
    out.problem = QStringLiteral("%1 中没有可用的文件名").arg(QDir::toNativeSeparators(folder));
    return out;
}

} // namespace goods
