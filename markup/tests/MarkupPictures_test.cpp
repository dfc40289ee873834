// Pictures of the RTF export through Qt's image plugins: JPEG embedded as it is, the other
// formats drawn again as PNG; the embedded data read back from the document is a picture of the
// same size.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "RtfReader.h"
#include "TableTestSupport.h"
#include "markup/MarkupExport.h"
#include "markup/MarkupPictures.h"

namespace {

// A 3 x 2 GIF (Qt reads GIF but cannot write it).
const unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x03, 0x00, 0x02, 0x00, 0x80, 0x00, 0x00, 0xff,
                              0x00, 0x00, 0x00, 0x00, 0xff, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x02, 0x00,
                              0x00, 0x02, 0x03, 0x84, 0x1d, 0x05, 0x00, 0x3b};

// The colour depends on the position, so a shifted or flipped picture differs. Sides must stay
// small to keep the channels under 256: the largest used, 12 x 7, reaches 11 * 20 = 220 and 6 * 30
// = 180.
QImage Sample(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 20, y * 30, 100));
  return image;
}

// Encodes in memory. A Qt build without a writer for the format fails here, not later in the
// reading under test.
std::string Saved(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format)) << format;
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Data that is no picture gives a null image of size 0 x 0, so the size comparison of the caller
// fails.
QImage FromHex(const std::string& hex) {
  return QImage::fromData(QByteArray::fromHex(QByteArray(hex.data(), static_cast<qsizetype>(hex.size()))));
}

class ExportPictures : public ::testing::Test {
 protected:
  // The RTF export reads pictures through this pointer. It is shared between tests, so TearDown
  // sets it back to null.
  void SetUp() override { ReadExportPicture = ReadPictureForExport; }
  void TearDown() override { ReadExportPicture = nullptr; }
  TableFolder dir;
};

TEST_F(ExportPictures, JpegStaysJpegAndOtherFormatsBecomePng) {
  const std::string jpeg = Saved(Sample(12, 7), "JPEG");
  dir.Write("p.jpg", jpeg);
  dir.Write("p.bmp", Saved(Sample(5, 4), "BMP"));
  dir.Write("p.png", Saved(Sample(6, 3), "PNG"));
  dir.Write("p.gif", std::string(reinterpret_cast<const char*>(kGif), sizeof kGif));
  dir.Write("bad.bmp", "BM not a picture");

  // One object serves all the calls, so each reading has to overwrite the former one; the Jpeg
  // flag set here must be false again for the next files.
  TExportPicture p;
  ASSERT_TRUE(ReadPictureForExport(dir.Path("p.jpg"), p));
  EXPECT_TRUE(p.Jpeg);
  // Byte for byte the same: encoding a JPEG again would lose quality.
  EXPECT_EQ(p.Bytes, jpeg);
  EXPECT_EQ(p.Width, 12);
  EXPECT_EQ(p.Height, 7);
  const struct {
    const char* file;
    int w, h;
  } others[] = {{"p.bmp", 5, 4}, {"p.png", 6, 3}, {"p.gif", 3, 2}};
  for (const auto& o : others) {
    ASSERT_TRUE(ReadPictureForExport(dir.Path(o.file), p)) << o.file;
    EXPECT_FALSE(p.Jpeg);
    const QImage png = QImage::fromData(QByteArray(p.Bytes.data(), static_cast<qsizetype>(p.Bytes.size())), "PNG");
    EXPECT_EQ(png.size(), QSize(o.w, o.h)) << o.file;
    EXPECT_EQ(p.Width, o.w);
    EXPECT_EQ(p.Height, o.h);
    if (std::string(o.file) == "p.bmp") {
      // The last pixel of the 5 x 4 picture, colour (80, 90, 100). PNG is lossless, so it must
      // match exactly.
      EXPECT_EQ(png.pixel(4, 3), Sample(5, 4).pixel(4, 3));
    }
  }
  // The extension alone is not enough: content that cannot be decoded is refused, as is a missing
  // file.
  EXPECT_FALSE(ReadPictureForExport(dir.Path("bad.bmp"), p));
  EXPECT_FALSE(ReadPictureForExport(dir.Path("none.png"), p));
}

TEST_F(ExportPictures, TheDocumentCarriesThePicturesData) {
  dir.Write("p.jpg", Saved(Sample(12, 7), "JPEG"));
  dir.Write("p.gif", std::string(reinterpret_cast<const char*>(kGif), sizeof kGif));
  TMarkupExportOptions options;
  options.BaseDir = dir.Path("");
  // The first picture is found through BaseDir, the second by its full path.
  ASSERT_TRUE(ExportMarkupToRtf({"[p]Рисунки:", "[g](src=\"p.jpg\" align=\"center\")", "[p]и",
                                 "[g](src=\"" + dir.Path("p.gif") + "\" width=\"30\")", "[p]конец"},
                                dir.Path("out.rtf"), options));
  const TRtfRead r = ReadRtf(dir.Read("out.rtf"));
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.pictures.size(), 2u);
  EXPECT_EQ(FromHex(r.pictures[0]).size(), QSize(12, 7));
  // The width of 30 changes the size on the page, not the embedded data, which stays 3 x 2.
  EXPECT_EQ(FromHex(r.pictures[1]).size(), QSize(3, 2));
  // Goal sizes are in twips, 15 to a pixel: 12 x 7 gives 180 x 105, and the width of 30 gives 450.
  // The height was not set, so the GIF keeps its own 2.
  for (const char* w : {"jpegblip", "picwgoal180", "pichgoal105", "shpleft4575", "pngblip", "picwgoal450", "picw30",
                        "pich2"})
    EXPECT_TRUE(r.HasWord(w)) << w;
  // The picture in the text line stands in a line of its own, before the next paragraph.
  EXPECT_EQ(r.text, "Рисунки:\nи\n \nконец");
}

}  // namespace
