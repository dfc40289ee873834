// The two transliterations between Cyrillic and Latin letters.
#include "foundation/CodeTables.h"

namespace {

bool IsUpperCyr(unsigned char b) { return b >= 192 && b <= 223; }
bool IsLowerCyr(unsigned char b) { return b >= 224; }

// Letters after which Е keeps its leading sound (Ye): a blank and А Е И О а е и о.
bool KeepsLeadingSound(char c) {
  static const std::string kAfter = " АЕИОаеио";
  return kAfter.find(c) != std::string::npos;
}

}  // namespace

std::string TranslitCyrToLat(const std::string& text) {
  TCodeTableFile table;
  if (LoadCodeTableFile("_tabdrl.tab", table) != TableFileStatus::Ok) return text;
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 192) {
      out.push_back(text[i]);
      continue;
    }
    std::string r = table.Replacement[c];
    // The table writes Е as "Ye"; the leading sound stays only at the start and after a blank
    // or a vowel. A one-letter replacement keeps its letter.
    if ((text[i] == 'Е' || text[i] == 'е') && i > 0 && !KeepsLeadingSound(text[i - 1]) && r.size() > 1)
      r.erase(0, 1);
    // A capital before a small letter: "ZH" becomes "Zh".
    if (r.size() > 1 && IsUpperCyr(c) && i + 1 < text.size() && IsLowerCyr(static_cast<unsigned char>(text[i + 1])))
      for (size_t k = 1; k < r.size(); ++k)
        if (r[k] >= 'A' && r[k] <= 'Z') r[k] = static_cast<char>(r[k] + 32);
    out += r;
  }
  return out;
}

namespace {

bool IsUpperLat(char c) { return c >= 'A' && c <= 'Z'; }
char LowerLat(char c) { return IsUpperLat(c) ? static_cast<char>(c + 32) : c; }

// The Latin-to-Cyrillic scan: the input, the position, and the output so far.
class TLatToCyr {
 public:
  explicit TLatToCyr(const std::string& text) : s_(text) {}

  std::string Run() {
    while (i_ < s_.size()) Step();
    return out_;
  }

 private:
  // The blank and А а Е е И и О о У у.
  static bool InV(char c) {
    static const std::string kV = " АаЕеИиОоУу";
    return kV.find(c) != std::string::npos;
  }
  // The lower-case letter of the input at position p, or 0 past the end.
  char At(size_t p) const { return p < s_.size() ? LowerLat(s_[p]) : '\0'; }
  bool EndOrBlank(size_t p) const { return p >= s_.size() || s_[p] == ' '; }
  bool AtStart() const { return out_.empty(); }
  char PrevOut() const { return out_.empty() ? '\0' : out_.back(); }
  bool AfterV() const { return AtStart() || InV(PrevOut()); }

  // Emits the Cyrillic letters (given in lower case) in the case of the rule's first letter,
  // and uses n input characters.
  void Emit(const char* lower, size_t n, bool upper) {
    for (const char* p = lower; *p; ++p) out_.push_back(upper ? UpperCharRu(*p) : *p);
    i_ += n;
  }

  void Step() {
    const char c = s_[i_];
    const unsigned char b = static_cast<unsigned char>(c);
    if (c == '\'') {
      out_ += "ь";
      ++i_;
      return;
    }
    if (b < 65 || b > 122) {
      out_.push_back(c);
      ++i_;
      return;
    }
    const bool up = IsUpperLat(c);
    const char n1 = At(i_ + 1);
    switch (LowerLat(c)) {
      case 'e':
        return Emit(AfterV() ? "э" : "е", 1, up);
      case 'y':
        return StepY(up, n1);
      case 'c':
        return n1 == 'h' ? Emit("ч", 2, up) : Emit("с", 1, up);
      case 'k':
        return n1 == 'h' ? Emit("х", 2, up) : Emit("к", 1, up);
      case 'z':
        return n1 == 'h' ? Emit("ж", 2, up) : Emit("з", 1, up);
      case 't':
        if (n1 == 's') return At(i_ + 2) == 'y' && At(i_ + 3) == 'a' ? Emit("тс", 2, up) : Emit("ц", 2, up);
        break;
      case 's':
        if (n1 == 'h') return Emit("ш", 2, up);
        if (n1 == 'c' && At(i_ + 2) == 'h') return Emit("щ", 3, up);
        return Emit("с", 1, up);
      default:
        break;
    }
    out_.push_back(static_cast<char>(TabTranslit[b]));
    ++i_;
  }

  void StepY(bool up, char n1) {
    switch (n1) {
      case 'a':
        return Emit("я", 2, up);
      case 'u':
        return Emit("ю", 2, up);
      case 'e':
        if (AtStart() || PrevOut() == ' ') return Emit("е", 2, up);
        if (EndOrBlank(i_ + 2) && !InV(PrevOut())) return Emit("ые", 2, up);
        return Emit("е", 2, up);
      case 'y':
        return Emit(EndOrBlank(i_ + 2) ? "ый" : "ей", 2, up);
      default:
        return Emit(AfterV() ? "й" : "ы", 1, up);
    }
  }

  const std::string& s_;
  size_t i_ = 0;
  std::string out_;
};

}  // namespace

std::string TranslitLatToCyr(const std::string& text) { return TLatToCyr(text).Run(); }
