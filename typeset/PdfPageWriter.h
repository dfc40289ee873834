#pragma once
// A PDF file written page by page. Each page's picture (one JPEG picture over the whole page)
// and contents (the page's words, invisible beneath it) go to the file when it is added, and of
// a page only its object numbers, its places and its link areas stay until the end; the page
// objects with their link annotations, the page tree, the outline, the named destinations, the
// catalogue and the cross-reference table follow the last page. So the writer holds one page at
// a time whatever the length, and a link may point to a place on a later page.
//
//   header, font                                   (Begin)
//   picture, contents                   x pages    (AddPage: written at once)
//   page objects with their links, page tree,
//   outline, named destinations, catalogue,
//   xref, trailer                                  (Finish)
//
// Positions are points from the page's top left corner, y downwards. The words are set in the
// standard font Times-Roman, Windows-1251 encoded: a Differences array names the glyphs of the
// upper half and a ToUnicode map gives readers their characters, so Cyrillic words are found
// and copied as they are. A character Windows-1251 lacks (a Greek letter or a sign of a formula)
// is set in one more copy of the font whose codes name the characters met so far, 224 a copy, with
// a ToUnicode map of its own: those copies follow the last page, when every character is known.
// A word is stretched horizontally over its box and sized so that the font's ascent and descent
// fill the box's height, which is the box a reader gives it.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A word beneath the picture: its box and its characters (a blank after it lies beyond the box).
struct PdfWord {
  double Left = 0, Top = 0, Width = 0, Height = 0;
  std::u16string Text;
};

// What a link area opens.
enum class PdfLinkTo {
  Uri,         // the address Target, opened by the reader's program for it
  NamedPlace,  // the named place Target (PdfPageWriter::AddPlace)
  Place,       // the unnamed place Target
};

// A link area of a page.
struct PdfLink {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  PdfLinkTo To = PdfLinkTo::Uri;
  std::string Target;  // Windows-1251
  double Border = 0;   // the width of the area's frame
};

// Why a writing stopped.
enum class PdfWriteStop {
  None,        // it goes on
  Sink,        // the sink refused bytes (it knows why)
  BadPicture,  // a page's bytes were no JPEG picture
  TooLarge,    // the file would pass the size whose offsets the cross-reference table holds
};

// The size of the largest file: its cross-reference table gives offsets in ten digits.
constexpr uint64_t PdfMaxFileSize = 9'999'999'999;

class PdfPageWriter {
 public:
  // Takes the bytes of the file in order; false stops the writing (the sink knows why).
  using Sink = std::function<bool(const char* data, size_t size)>;

  // Pages of pageWidth x pageHeight points; maxFileSize is set small only by tests.
  PdfPageWriter(Sink sink, double pageWidth, double pageHeight, uint64_t maxFileSize = PdfMaxFileSize);
  PdfPageWriter(const PdfPageWriter&) = delete;
  PdfPageWriter& operator=(const PdfPageWriter&) = delete;

  // The header and the font. False when the writing stopped (Stopped tells why), here and below;
  // once stopped, nothing more goes to the sink.
  [[nodiscard]] bool Begin();
  // A page showing the JPEG picture (its bytes as the encoder made them) over the whole page,
  // the words beneath it and the link areas, written at once.
  [[nodiscard]] bool AddPage(std::string_view jpeg, const std::vector<PdfWord>& words,
                             const std::vector<PdfLink>& links);
  // A place on the page added last, at top points from its top edge, that links and outline
  // entries name by key. A named place is also a named destination of the file (readers open
  // "file.pdf#key" there); unnamed places have keys of their own. The first place of a key
  // counts.
  void AddPlace(const std::string& key, double top, bool named);
  // An outline entry titled title (Windows-1251) opening the named place key.
  void AddOutlineEntry(const std::string& title, const std::string& key);
  // Everything after the last page. Links and outline entries to a key no page carries are left
  // out.
  [[nodiscard]] bool Finish();

  int Pages() const { return static_cast<int>(pages_.size()); }
  uint64_t BytesWritten() const { return written_; }
  PdfWriteStop Stopped() const { return stop_; }

 private:
  struct Place {
    int page = -1;
    double top = 0;
  };
  struct Page {
    int object = 0;   // the page's dictionary, written at the end with its link annotations
    int picture = 0;  // its picture and its contents, written at once
    int contents = 0;
    std::vector<PdfLink> links;
  };

  int NewObject();
  bool Put(std::string_view bytes);
  // Begins object n at the current offset: "n 0 obj".
  void Open(std::string& out, int n);
  // A stream object of already encoded data.
  bool PutStream(int n, const std::string& dictionary, std::string_view data);
  // A stream object deflated on the way.
  bool PutDeflated(int n, std::string_view data, const std::string& dictionary = {});
  std::string Destination(const Place& place) const;
  bool PutFont();
  // The font and the code a character is set in (0 the Windows-1251 font, k + 1 the k-th copy
  // for the characters it lacks); a character met first gets a code of the copy in hand.
  void CodeOf(char32_t c, int& font, unsigned char& code);
  // The copies of the font for the characters Windows-1251 lacks, after the last page.
  bool PutExtraFonts();
  bool PutOutline(int& outlineRoot);
  int PutNamedDestinations(bool& ok);

  Sink sink_;
  double width_, height_;
  uint64_t maxFileSize_;
  uint64_t written_ = 0;
  PdfWriteStop stop_ = PdfWriteStop::None;
  std::vector<uint64_t> offsets_;  // of each object by number (0 unused)
  int catalog_ = 0, pageTree_ = 0, font_ = 0;
  double widths_[256] = {};  // the glyph widths of the encoding, thousandths of the font size
  // The Windows-1251 byte of each character the encoding holds.
  std::map<char32_t, unsigned char> cp1251_;
  // The copies of the font for the characters Windows-1251 lacks: each one's object, characters
  // (code 32 + their index) and their widths; the font and code of each character.
  struct ExtraFont {
    int object = 0;
    std::vector<char32_t> chars;
    std::vector<double> widths;
  };
  std::vector<ExtraFont> extra_;
  std::map<char32_t, std::pair<int, unsigned char>> extraCodes_;
  std::vector<Page> pages_;
  std::map<std::string, Place> named_, unnamed_;              // the places by key
  std::vector<std::pair<std::string, std::string>> outline_;  // title, key
};
