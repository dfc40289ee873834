/*
 * Loads a picture file into the bytes, pixel size and JPEG flag of a TExportPicture, passing JPEG
 * data through and encoding whatever else Qt can decode as PNG in memory.
 */
#include "markup/MarkupPictures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"

bool ReadPictureForExport(const std::string& file, TExportPicture& picture) {
  picture = TExportPicture{};
  QImageReader reader(QFile::decodeName(ToFsPath(file).c_str()));
  if (reader.format() == "jpeg") {
    const QSize size = reader.size();
    if (!size.isValid() || !ReadWholeFile(file, picture.Bytes)) return false;
    picture.Jpeg = true;
    picture.Width = size.width();
    picture.Height = size.height();
    return !picture.Bytes.empty();
  }
  const QImage image = reader.read();
  if (image.isNull()) return false;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return false;
  picture.Width = image.width();
  picture.Height = image.height();
  // The length is passed because PNG data contains zero bytes, at which a plain C string copy
  // would stop.
  picture.Bytes.assign(png.constData(), static_cast<size_t>(png.size()));
  return true;
}
