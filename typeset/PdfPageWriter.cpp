// The page-by-page PDF writer: objects written as they are made, the cross-reference table at
// the end.
#include "typeset/PdfPageWriter.h"

#include <zlib.h>

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <algorithm>
#include <charconv>

#include "foundation/TextBoundary.h"

namespace {

// A number as PDF writes it: at most three decimals, no exponent, whatever the locale.
std::string Num(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  if (ec != std::errc()) return "0";
  std::string text(buffer, end);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text == "-0" || text.empty() ? "0" : text;
}

std::string Ref(int n) { return std::to_string(n) + " 0 R"; }

// A byte string in parentheses: the delimiters and the backslash escaped, control bytes as
// octal codes, every other byte as it is.
std::string Literal(std::string_view bytes) {
  std::string out = "(";
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F) {
      char code[5];
      std::snprintf(code, sizeof code, "\\%03o", c);
      out += code;
    } else {
      out += ch;
    }
  }
  return out + ")";
}

// The Unicode character of a Windows-1251 byte; 0 for the control codes and the one byte the
// code page leaves unassigned.
char16_t CharOf(unsigned char c) {
  const QString s = ToQt(std::string(1, static_cast<char>(c)));
  const char16_t u = s.isEmpty() ? 0 : s.at(0).unicode();
  return u < 0x20 || (u >= 0x7F && u < 0xA0) ? 0 : u;
}

std::string Hex4(char16_t u) {
  char code[5];
  std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(u));
  return code;
}

// A character as a glyph name ("uni03B1", beyond the first plane "u1D400") and as the UTF-16 of a
// ToUnicode map ("03B1", "D835DC00").
std::string GlyphName(char32_t c) {
  if (c <= 0xFFFF) return "uni" + Hex4(static_cast<char16_t>(c));
  char name[16];
  std::snprintf(name, sizeof name, "u%05X", static_cast<unsigned>(c));
  return name;
}
std::string Utf16Hex(char32_t c) {
  if (c <= 0xFFFF) return Hex4(static_cast<char16_t>(c));
  const char32_t v = c - 0x10000;
  return Hex4(static_cast<char16_t>(0xD800 + (v >> 10))) + Hex4(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
}

// The characters of a text, the pairs of UTF-16 joined.
std::u32string CodePoints(std::u16string_view text) {
  std::u32string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      out += static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      out += u;
    }
  }
  return out;
}

// The ToUnicode map of a font: each code to its character.
std::string UnicodeMap(const std::string& name, const std::vector<std::pair<int, char32_t>>& codes) {
  std::string map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /" + name + " def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
  // At most a hundred pairs a block.
  for (size_t from = 0; from < codes.size(); from += 100) {
    const size_t to = std::min(codes.size(), from + 100);
    map += std::to_string(to - from) + " beginbfchar\n";
    for (size_t k = from; k < to; ++k)
      map += "<" + Hex4(static_cast<char16_t>(codes[k].first)).substr(2) + "> <" + Utf16Hex(codes[k].second) + ">\n";
    map += "endbfchar\n";
  }
  return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// The advance of a character in the words' font at 1000 pixels: thousandths of the font size.
double GlyphWidth(char32_t c) {
  QFont font(QStringLiteral("Times New Roman"));
  font.setPixelSize(1000);
  const double width = QFontMetricsF(font).horizontalAdvance(QString::fromUcs4(&c, 1));
  return width > 0 ? width : 500;
}

// A text string of the file (outline titles, destination names): ASCII as it is, anything else
// as UTF-16 with its byte-order mark, which every reader takes.
std::string TextString(const std::string& cp1251) {
  if (std::all_of(cp1251.begin(), cp1251.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return cp1251;
  std::string out = "\xFE\xFF";
  for (const QChar c : ToQt(cp1251)) {
    out += static_cast<char>(c.unicode() >> 8);
    out += static_cast<char>(c.unicode() & 0xFF);
  }
  return out;
}

// The width of each byte's glyph in the words' font, in thousandths of the font size: the
// advances of Times New Roman (the program's serif face, of the standard font's metrics) at
// 1000 pixels.
void MeasureWidths(double (&widths)[256]) {
  QFont font(QStringLiteral("Times New Roman"));
  font.setPixelSize(1000);
  const QFontMetricsF metrics(font);
  for (int c = 0; c < 256; ++c) {
    const char16_t u = c < 0x20 ? 0 : CharOf(static_cast<unsigned char>(c));
    widths[c] = u ? metrics.horizontalAdvance(QChar(u)) : 0;
  }
}

// The standard font's ascent and descent as readers know them, in font sizes: a word's box on
// the page reaches from ascent above its baseline to descent below.
constexpr double FontAscent = 0.683;
constexpr double FontDescent = 0.217;

// The frame header of a JPEG picture: its number of colour components (1 grey, 3 colour, 4
// CMYK) and its size in pixels; 0 when the bytes hold no frame.
int JpegFrame(std::string_view jpeg, int& width, int& height) {
  const auto byte = [&jpeg](size_t i) { return static_cast<unsigned char>(jpeg[i]); };
  if (jpeg.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) return 0;
  size_t at = 2;
  while (at + 9 < jpeg.size()) {
    if (byte(at) != 0xFF) return 0;
    const unsigned char marker = byte(at + 1);
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    // The frame headers of every coding: 0xC0..0xCF but the tables 0xC4, 0xC8 and 0xCC.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      height = (byte(at + 5) << 8) | byte(at + 6);
      width = (byte(at + 7) << 8) | byte(at + 8);
      return width > 0 && height > 0 ? byte(at + 9) : 0;
    }
    at += 2 + ((static_cast<size_t>(byte(at + 2)) << 8) | byte(at + 3));
  }
  return 0;
}

}  // namespace

PdfPageWriter::PdfPageWriter(Sink sink, double pageWidth, double pageHeight, uint64_t maxFileSize)
    : sink_(std::move(sink)), width_(pageWidth), height_(pageHeight), maxFileSize_(maxFileSize), offsets_(1, 0) {}

int PdfPageWriter::NewObject() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size()) - 1;
}

bool PdfPageWriter::Put(std::string_view bytes) {
  if (stop_ != PdfWriteStop::None) return false;
  if (written_ + bytes.size() > maxFileSize_) {
    stop_ = PdfWriteStop::TooLarge;
    return false;
  }
  if (!bytes.empty() && !sink_(bytes.data(), bytes.size())) {
    stop_ = PdfWriteStop::Sink;
    return false;
  }
  written_ += bytes.size();
  return true;
}

void PdfPageWriter::Open(std::string& out, int n) {
  offsets_[static_cast<size_t>(n)] = written_ + out.size();
  out += std::to_string(n) + " 0 obj\n";
}

bool PdfPageWriter::PutStream(int n, const std::string& dictionary, std::string_view data) {
  std::string head;
  Open(head, n);
  head +=
      "<< " + dictionary + (dictionary.empty() ? "" : " ") + "/Length " + std::to_string(data.size()) + " >>\nstream\n";
  return Put(head) && Put(data) && Put("\nendstream\nendobj\n");
}

bool PdfPageWriter::PutDeflated(int n, std::string_view data, const std::string& dictionary) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    return PutStream(n, dictionary, data);
  packed.resize(size);
  return PutStream(n, dictionary + (dictionary.empty() ? "" : " ") + "/Filter /FlateDecode", packed);
}

bool PdfPageWriter::Begin() {
  if (stop_ != PdfWriteStop::None) return false;
  MeasureWidths(widths_);
  for (int c = 32; c < 256; ++c) {
    const char16_t u = c < 0x7F ? static_cast<char16_t>(c) : CharOf(static_cast<unsigned char>(c));
    if (u) cp1251_.emplace(u, static_cast<unsigned char>(c));
  }
  catalog_ = NewObject();
  pageTree_ = NewObject();
  // A binary comment on the second line tells transfer programs that the file is binary.
  return Put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n") && PutFont();
}

bool PdfPageWriter::PutFont() {
  font_ = NewObject();
  const int encoding = NewObject(), toUnicode = NewObject();
  std::string out;
  Open(out, font_);
  out += "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding " + Ref(encoding) + " /ToUnicode " +
         Ref(toUnicode) + " /FirstChar 32 /LastChar 255 /Widths [";
  for (int c = 32; c < 256; ++c) out += (c > 32 ? " " : "") + Num(widths_[c]);
  out += "] >>\nendobj\n";
  // The upper half by the glyph names of its characters; the lower half is the base encoding's.
  Open(out, encoding);
  out += "<< /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [128";
  for (int c = 128; c < 256; ++c) {
    const char16_t u = CharOf(static_cast<unsigned char>(c));
    out += u ? " /uni" + Hex4(u) : " /.notdef";
  }
  out += "] >>\nendobj\n";
  if (!Put(out)) return false;
  std::vector<std::pair<int, char32_t>> codes;
  for (int c = 32; c < 256; ++c)
    if (const char16_t u = CharOf(static_cast<unsigned char>(c))) codes.emplace_back(c, u);
  return PutDeflated(toUnicode, UnicodeMap("Korvix-CP1251-UCS", codes));
}

void PdfPageWriter::CodeOf(char32_t c, int& font, unsigned char& code) {
  // A control character stands as the blank it is drawn as.
  if (c < 0x20) c = ' ';
  if (const auto own = cp1251_.find(c); own != cp1251_.end()) {
    font = 0;
    code = own->second;
    return;
  }
  auto found = extraCodes_.find(c);
  if (found == extraCodes_.end()) {
    if (extra_.empty() || extra_.back().chars.size() >= 224) {
      extra_.emplace_back();
      extra_.back().object = NewObject();
    }
    ExtraFont& last = extra_.back();
    last.chars.push_back(c);
    last.widths.push_back(GlyphWidth(c));
    found = extraCodes_.emplace(c, std::make_pair(static_cast<int>(extra_.size()),
                                                  static_cast<unsigned char>(31 + last.chars.size())))
                .first;
  }
  font = found->second.first;
  code = found->second.second;
}

bool PdfPageWriter::PutExtraFonts() {
  for (size_t k = 0; k < extra_.size(); ++k) {
    const ExtraFont& f = extra_[k];
    const int toUnicode = NewObject();
    std::string out;
    Open(out, f.object);
    const size_t last = 31 + f.chars.size();
    out += "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding << /Type /Encoding /Differences [32";
    for (const char32_t c : f.chars) out += " /" + GlyphName(c);
    out += "] >> /ToUnicode " + Ref(toUnicode) + " /FirstChar 32 /LastChar " + std::to_string(last) + " /Widths [";
    for (size_t i = 0; i < f.widths.size(); ++i) out += (i ? " " : "") + Num(f.widths[i]);
    out += "] >>\nendobj\n";
    if (!Put(out)) return false;
    std::vector<std::pair<int, char32_t>> codes;
    for (size_t i = 0; i < f.chars.size(); ++i) codes.emplace_back(static_cast<int>(32 + i), f.chars[i]);
    if (!PutDeflated(toUnicode, UnicodeMap("Korvix-Extra" + std::to_string(k + 1) + "-UCS", codes))) return false;
  }
  return true;
}

bool PdfPageWriter::AddPage(std::string_view jpeg, const std::vector<PdfWord>& words,
                            const std::vector<PdfLink>& links) {
  int pixelWidth = 0, pixelHeight = 0;
  const int components = JpegFrame(jpeg, pixelWidth, pixelHeight);
  if (stop_ != PdfWriteStop::None) return false;
  if (components != 1 && components != 3 && components != 4) {
    stop_ = PdfWriteStop::BadPicture;
    return false;
  }
  Page page;
  page.picture = NewObject();
  page.contents = NewObject();
  page.object = NewObject();
  page.links = links;

  // The picture as the encoder made it: readers decode JPEG themselves. An Adobe CMYK picture
  // holds its inks inverted.
  const char* space = components == 1 ? "/DeviceGray" : components == 3 ? "/DeviceRGB" : "/DeviceCMYK";
  if (!PutStream(page.picture,
                 "/Type /XObject /Subtype /Image /Width " + std::to_string(pixelWidth) + " /Height " +
                     std::to_string(pixelHeight) + " /ColorSpace " + space + " /BitsPerComponent 8" +
                     (components == 4 ? " /Decode [1 0 1 0 1 0 1 0]" : "") + " /Filter /DCTDecode",
                 jpeg))
    return false;

  // The words first, invisible (mode 3), the picture drawn over them.
  std::string text;
  if (!words.empty()) {
    text += "BT 3 Tr\n";
    for (const PdfWord& w : words) {
      std::u16string_view shown = w.Text;
      while (!shown.empty() && shown.back() == u' ') shown.remove_suffix(1);
      if (shown.empty() || w.Width <= 0 || w.Height <= 0) continue;
      // The word's runs of one font each, and its width at size 1000.
      std::vector<std::pair<int, std::string>> runs;
      double natural = 0;
      for (const char32_t c : CodePoints(shown)) {
        int font = 0;
        unsigned char code = 0;
        CodeOf(c, font, code);
        natural += font == 0 ? widths_[code] : extra_[static_cast<size_t>(font - 1)].widths[code - 32u];
        if (runs.empty() || runs.back().first != font) runs.emplace_back(font, std::string());
        runs.back().second += static_cast<char>(code);
      }
      if (natural <= 0) continue;
      const double size = std::max(0.5, w.Height / (FontAscent + FontDescent));
      const double scale = w.Width / (natural * size / 1000) * 100;
      // The scale and the place hold for every run of the word; each run goes on where the one
      // before it ended.
      for (size_t r = 0; r < runs.size(); ++r) {
        text += "/F" + std::to_string(runs[r].first + 1) + " " + Num(size) + " Tf ";
        if (r == 0)
          text += Num(scale) + " Tz 1 0 0 1 " + Num(w.Left) + " " + Num(height_ - w.Top - size * FontAscent) + " Tm ";
        text += Literal(runs[r].second) + " Tj\n";
      }
    }
    text += "ET\n";
  }
  text += "q " + Num(width_) + " 0 0 " + Num(height_) + " 0 0 cm /Im1 Do Q\n";
  if (!PutDeflated(page.contents, text)) return false;

  pages_.push_back(std::move(page));
  return true;
}

void PdfPageWriter::AddPlace(const std::string& key, double top, bool named) {
  if (!pages_.empty()) (named ? named_ : unnamed_).emplace(key, Place{static_cast<int>(pages_.size()) - 1, top});
}

void PdfPageWriter::AddOutlineEntry(const std::string& title, const std::string& key) {
  outline_.emplace_back(title, key);
}

std::string PdfPageWriter::Destination(const Place& place) const {
  return "[" + Ref(pages_[static_cast<size_t>(place.page)].object) + " /FitH " + Num(height_ - place.top) + "]";
}

bool PdfPageWriter::Finish() {
  if (!PutExtraFonts()) return false;
  std::string fonts = "/F1 " + Ref(font_);
  for (size_t k = 0; k < extra_.size(); ++k) fonts += " /F" + std::to_string(k + 2) + " " + Ref(extra_[k].object);
  // The page objects, once every place their links may open is known.
  for (const Page& page : pages_) {
    std::string out;
    Open(out, page.object);
    out += "<< /Type /Page /Parent " + Ref(pageTree_) + " /MediaBox [0 0 " + Num(width_) + " " + Num(height_) +
           "] /Resources << /Font << " + fonts + " >> /XObject << /Im1 " + Ref(page.picture) +
           " >> /ProcSet [/PDF /Text /ImageB /ImageC] >> /Contents " + Ref(page.contents);
    std::string annotations;
    for (const PdfLink& link : page.links) {
      std::string action;
      const std::map<std::string, Place>& places = link.To == PdfLinkTo::NamedPlace ? named_ : unnamed_;
      if (link.To == PdfLinkTo::Uri) {
        action = "/A << /Type /Action /S /URI /URI " + Literal(link.Target) + " >>";
      } else if (const auto place = places.find(link.Target); place != places.end()) {
        action = "/Dest " + Destination(place->second);
      } else {
        continue;
      }
      annotations += "\n<< /Type /Annot /Subtype /Link /Rect [" + Num(link.Left) + " " + Num(height_ - link.Bottom) +
                     " " + Num(link.Right) + " " + Num(height_ - link.Top) + "] /Border [0 0 " + Num(link.Border) +
                     "] " + action + " >>";
    }
    if (!annotations.empty()) out += " /Annots [" + annotations + "]";
    out += " >>\nendobj\n";
    if (!Put(out)) return false;
  }

  std::string out;
  Open(out, pageTree_);
  out += "<< /Type /Pages /Kids [";
  for (size_t k = 0; k < pages_.size(); ++k) out += (k ? " " : "") + Ref(pages_[k].object);
  out += "] /Count " + std::to_string(pages_.size()) + " >>\nendobj\n";
  if (!Put(out)) return false;

  int outlineRoot = 0;
  if (!PutOutline(outlineRoot)) return false;
  bool ok = true;
  const int names = PutNamedDestinations(ok);
  if (!ok) return false;

  out.clear();
  Open(out, catalog_);
  out += "<< /Type /Catalog /Pages " + Ref(pageTree_);
  if (outlineRoot) out += " /Outlines " + Ref(outlineRoot) + " /PageMode /UseOutlines";
  if (names) out += " /Names << /Dests " + Ref(names) + " >>";
  out += " >>\nendobj\n";
  const int info = NewObject();
  Open(out, info);
  out += "<< /Producer (Korvix) >>\nendobj\n";

  // The cross-reference table: ten digits of offset, entries of exactly twenty bytes.
  const uint64_t table = written_ + out.size();
  out += "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
  for (size_t n = 1; n < offsets_.size(); ++n) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offsets_[n]));
    out += entry;
  }
  out += "trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " + Ref(catalog_) + " /Info " + Ref(info) +
         " >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
  return Put(out);
}

bool PdfPageWriter::PutOutline(int& outlineRoot) {
  struct Entry {
    int object;
    std::string title;
    const Place* place;
  };
  std::vector<Entry> entries;
  for (const auto& [title, key] : outline_) {
    const auto found = named_.find(key);
    if (found != named_.end()) entries.push_back({0, title, &found->second});
  }
  if (entries.empty()) return true;
  outlineRoot = NewObject();
  for (Entry& e : entries) e.object = NewObject();
  std::string out;
  Open(out, outlineRoot);
  out += "<< /Type /Outlines /First " + Ref(entries.front().object) + " /Last " + Ref(entries.back().object) +
         " /Count " + std::to_string(entries.size()) + " >>\nendobj\n";
  for (size_t k = 0; k < entries.size(); ++k) {
    Open(out, entries[k].object);
    out += "<< /Title " + Literal(TextString(entries[k].title)) + " /Parent " + Ref(outlineRoot);
    if (k > 0) out += " /Prev " + Ref(entries[k - 1].object);
    if (k + 1 < entries.size()) out += " /Next " + Ref(entries[k + 1].object);
    out += " /Dest " + Destination(*entries[k].place) + " >>\nendobj\n";
  }
  return Put(out);
}

int PdfPageWriter::PutNamedDestinations(bool& ok) {
  // A name tree of one node: its names in the byte order of their strings.
  std::vector<std::pair<std::string, const Place*>> named;
  for (const auto& [key, place] : named_) named.emplace_back(TextString(key), &place);
  if (named.empty()) return 0;
  std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const int tree = NewObject();
  std::string out;
  Open(out, tree);
  out += "<< /Names [";
  for (const auto& [name, place] : named) out += "\n" + Literal(name) + " " + Destination(*place);
  out += "] >>\nendobj\n";
  ok = Put(out);
  return tree;
}
