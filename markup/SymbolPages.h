#pragma once
// The reference pages of the folder "SSHTML" (the special-symbol tables and the code-page
// registry) as the browser windows show them, and the two lines of the symbol collector.
//
// A page is UTF-8 HTML. A collectable symbol is an anchor: its text is the code to collect (a
// character reference such as "&alpha;", or the character itself) and its id the symbol shown in
// the control line. The windows never hand a page to the view as it stands: the page is parsed,
// every anchor that is no link to another ".htm" page gets the address "symbol:<index>" (its
// index in document order), and for the English interface the inner text of the chosen elements
// is replaced by its glossary translation. Both are done on the page's source text at the
// parser's source positions, so everything else of the page reaches the view byte for byte.
#include <QString>
#include <string>
#include <vector>

#include "foundation/StringList.h"

// The scheme of the addresses given to collectable anchors.
inline constexpr const char* SymbolLinkScheme = "symbol";

struct TSymbolLink {
  QString Code;  // the anchor's text
  QString Id;    // its id attribute (empty when it has none)
};

// Which elements of a page are translated, in the order they are translated: elements of the
// tags, and td elements only when they have a non-empty id.
struct TPageTranslation {
  std::vector<std::string> Tags;  // lower-case tag names; "td" stands for "td with an id"
  const TStringList* Glossary = nullptr;
};

struct TShownPage {
  std::string Html;                 // UTF-8, as the view gets it
  std::vector<TSymbolLink> Links;   // index = the number in "symbol:<index>"
};

// The page prepared for the view. translation null (or without tags): nothing is translated.
TShownPage PreparePage(const std::string& utf8Html, const TPageTranslation* translation);

// The symbol a click on an anchor collects: its id; without one a TAB when the code is a
// character reference (begins with "&"), else the code itself.
QString SymbolOfLink(const TSymbolLink& link);

// The accumulator is read as units: a group from "&" up to and including the next ";" (up to
// the end when no ";" follows), or any other single character. The k-th character of the control
// line belongs to the k-th unit.
// The position in codes after its first n units (the end when it has fewer).
qsizetype SkipSymbolUnits(const QString& codes, qsizetype n);

struct TSymbolLines {
  QString Codes;  // the accumulator edSSH
  QString Line;   // the control line edLine
};

// A collected symbol at the caret of the control line (characters before it): at the end of the
// line it is appended and its code appended to the accumulator; elsewhere it is inserted and its
// code inserted after the caret's number of units. The caret after the inserted symbol.
qsizetype CollectSymbol(TSymbolLines& lines, qsizetype caret, const QString& code, const QString& symbol);

// Del in the control line: count characters from first (0-based) go, and exactly as many units
// of the accumulator after its first units; nothing beyond either line's end is touched.
void DeleteSymbols(TSymbolLines& lines, qsizetype first, qsizetype count);
