/*
 * Converts single words by first reducing the encoding's name to a plain lower-case form and
 * sorting it into one of four kinds. UTF-8, Windows-1251 and KOI8-R are handled by the program's
 * own converters, and the remaining names are handed to Qt. Both directions return false rather
 * than deliver a word with lost characters.
 */
#include "editor/DictionaryText.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include "foundation/CodeTables.h"
#include "foundation/TextBoundary.h"

namespace {

enum class Kind { Utf8, Win, Koi, Other };

// The encoding's name without a byte-order mark, blanks and letter case ("UTF-8" == "utf-8 ").
std::string Normal(const std::string& encoding) {
  std::string e = encoding;
  if (e.rfind("\xEF\xBB\xBF", 0) == 0) e.erase(0, 3);
  std::string out;
  for (char c : e)
    if (c != ' ' && c != '\r' && c != '\n' && c != '\t') out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  return out;
}

Kind KindOf(const std::string& normal) {
  // A dictionary that names no encoding is read as UTF-8.
  if (normal.empty() || normal == "utf-8" || normal == "utf8") return Kind::Utf8;
  if (normal == "microsoft-cp1251" || normal == "cp1251" || normal == "windows-1251") return Kind::Win;
  if (normal == "koi8-r" || normal == "koi8r") return Kind::Koi;
  return Kind::Other;
}

// Qt's name for the hunspell spellings of the ISO names ("ISO8859-1" -> "ISO-8859-1").
QByteArray QtName(const std::string& normal) {
  std::string n = normal;
  // Only the spelling without the hyphen is rewritten; "iso-8859-1" does not match the prefix and
  // passes unchanged.
  if (n.rfind("iso8859", 0) == 0) n = "iso-8859" + n.substr(7);
  return QByteArray::fromStdString(n);
}

}  // namespace

bool Cp1251ToDictionary(const std::string& word, const std::string& encoding, std::string& out) {
  const std::string normal = Normal(encoding);
  switch (KindOf(normal)) {
    case Kind::Utf8:
      out = Cp1251ToUtf8(word);
      return true;
    case Kind::Win:
      out = word;
      return true;
    case Kind::Koi: {
      // By the characters: one KOI8-R lacks is not in the dictionary.
      int lost = 0;
      out = ConvertCyrText(word, CyrPage::Win, CyrPage::Koi, &lost);
      // The output is already written when a character was lost, so callers must go by the result
      // and not by out.
      return lost == 0;
    }
    case Kind::Other:
      break;
  }
  QStringEncoder encoder(QtName(normal).constData());
  // Qt does not know this name; out is left as it was.
  if (!encoder.isValid()) return false;
  const QByteArray bytes = encoder.encode(ToQt(word));
  if (encoder.hasError()) return false;
  out = bytes.toStdString();
  return true;
}

bool DictionaryToCp1251(const std::string& word, const std::string& encoding, std::string& out) {
  const std::string normal = Normal(encoding);
  switch (KindOf(normal)) {
    case Kind::Utf8:
      return Utf8ToCp1251(word, out);
    case Kind::Win:
      out = word;
      return true;
    case Kind::Koi: {
      int lost = 0;
      out = ConvertCyrText(word, CyrPage::Koi, CyrPage::Win, &lost);
      return lost == 0;
    }
    case Kind::Other:
      break;
  }
  QStringDecoder decoder(QtName(normal).constData());
  if (!decoder.isValid()) return false;
  const QString text = decoder.decode(QByteArray::fromStdString(word));
  // Decoding can succeed and still yield a character outside Windows-1251, so both checks come
  // before out is written.
  if (decoder.hasError() || !FitsCp1251(text)) return false;
  out = FromQt(text);
  return true;
}
