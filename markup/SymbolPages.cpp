/*
 * Prepares symbol pages for display and keeps the two collector lines in step. PreparePage parses
 * the page only to find positions: it gathers edits against the original bytes, first for anchors
 * and then for translations, and applies them together at the end. The link records it returns are
 * indexed by the numbers written into the addresses. The collector functions rest on
 * SkipSymbolUnits, which converts a position in the control line into one in the code line.
 */
#include "markup/SymbolPages.h"

#include <algorithm>
#include <memory>

#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "markup/HtmlTree.h"

namespace {

// One change of the page's source: length bytes at offset become text (length 0: an insertion).
struct TSourceEdit {
  // Offsets count bytes of the unedited source, even when other edits are already waiting.
  size_t Offset = 0;
  size_t Length = 0;
  std::string Text;
};

const GumboAttribute* Attribute(const GumboElement& e, const char* name) {
  return gumbo_get_attribute(&e.attributes, name);
}

// The text of a node and all below it.
void AppendText(const GumboNode* node, std::string& text) {
  // Gumbo has already decoded character references in text nodes, so "&amp;alpha;" in the source
  // arrives here as "&alpha;".
  WalkHtmlNodes(
      node,
      [&](const GumboNode* n) {
        if (n->type == GUMBO_NODE_TEXT || n->type == GUMBO_NODE_WHITESPACE || n->type == GUMBO_NODE_CDATA)
          text += n->v.text.text;
        return n->type == GUMBO_NODE_ELEMENT;
      },
      [](const GumboNode*) {});
}

// An address that leads to another reference page (it is followed, not collected).
bool IsPageLink(const std::string& href) {
  // Case and any "#" fragment are ignored: "Tables.HTM#greek" is a page link, but "x.html" is not.
  std::string lower;
  for (char c : href) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  const size_t hash = lower.find('#');
  if (hash != std::string::npos) lower.resize(hash);
  return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".htm") == 0;
}

// The range is half open. An edit ending at begin does not touch it; an insertion exactly at begin
// does, which the zero-length clause is there to catch.
bool Overlaps(const std::vector<TSourceEdit>& edits, size_t begin, size_t end) {
  for (const TSourceEdit& e : edits) {
    const size_t eEnd = e.Offset + e.Length;
    if (e.Offset < end && (eEnd > begin || (e.Length == 0 && e.Offset >= begin))) return true;
  }
  return false;
}

}  // namespace

TShownPage PreparePage(const std::string& utf8Html, const TPageTranslation* translation) {
  TShownPage page;
  const THtmlTree tree(utf8Html);
  if (!tree.Root()) {
    page.Html = utf8Html;
    return page;
  }
  const char* source = utf8Html.data();
  // Valid only for pointers into utf8Html's own buffer, which is where the tree's source positions
  // must lie.
  const auto offsetOf = [source](const char* p) { return static_cast<size_t>(p - source); };
  std::vector<TSourceEdit> edits;

  ForEachElement(tree.Root(), [&](const GumboElement& e) {
    // An element the parser supplied itself has no source tag to edit; two bytes are needed for
    // "<a".
    if (e.tag != GUMBO_TAG_A || e.original_tag.length < 2) return;
    const GumboAttribute* href = Attribute(e, "href");
    if (href && IsPageLink(href->value)) return;
    // The number is the index the record gets when it is pushed below, so exactly one record must
    // follow each address.
    const std::string address = std::string("\"") + SymbolLinkScheme + ":" + std::to_string(page.Links.size()) + "\"";
    // Gumbo's original value includes its quotes, so the replacement brings its own. Without a
    // value the attribute goes in right after "<a", ahead of the others, where HTML lets it win
    // over a duplicate.
    if (href && href->original_value.length > 0)
      edits.push_back({offsetOf(href->original_value.data), href->original_value.length, address});
    else
      edits.push_back({offsetOf(e.original_tag.data) + 2, 0, " href=" + address});
    std::string code;
    for (unsigned i = 0; i < e.children.length; ++i) AppendText(static_cast<const GumboNode*>(e.children.data[i]), code);
    const GumboAttribute* id = Attribute(e, "id");
    page.Links.push_back({QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size())),
                          id ? QString::fromUtf8(id->value) : QString()});
  });

  // Runs after the anchors, so an element containing an edited anchor is left untranslated. Among
  // nested elements the tag listed first wins.
  if (translation && translation->Glossary) {
    for (const std::string& tag : translation->Tags) {
      const bool td = tag == "td";
      ForEachElement(tree.Root(), [&](const GumboElement& e) {
        if (tag != gumbo_normalized_tagname(e.tag)) return;
        if (td) {
          const GumboAttribute* id = Attribute(e, "id");
          if (!id || !*id->value) return;
        }
        // Without both tags in the source the inner range has no known bounds.
        if (e.original_tag.length == 0 || e.original_end_tag.length == 0) return;
        const size_t begin = offsetOf(e.original_tag.data) + e.original_tag.length;
        const size_t end = offsetOf(e.original_end_tag.data);
        if (end <= begin || Overlaps(edits, begin, end)) return;
        // This is raw source, inner markup included, so a glossary entry must match it in that
        // form.
        const QString inner = QString::fromUtf8(source + begin, static_cast<qsizetype>(end - begin));
        // A text the glossary's code page cannot hold has no entry there.
        if (!FitsCp1251(inner)) return;
        const std::string russian = FromQt(inner);
        const std::string english = TranslateStrBy(russian, *translation->Glossary);
        if (english == russian) return;
        edits.push_back({begin, end - begin, ToQt(english).toUtf8().toStdString()});
      });
    }
  }

  // Edits are applied from the back, so a replacement at 50 that changes the length does not shift
  // one waiting at 10.
  std::sort(edits.begin(), edits.end(), [](const TSourceEdit& a, const TSourceEdit& b) { return a.Offset > b.Offset; });
  page.Html = utf8Html;
  for (const TSourceEdit& e : edits) page.Html.replace(e.Offset, e.Length, e.Text);
  return page;
}

QString SymbolOfLink(const TSymbolLink& link) {
  if (!link.Id.isEmpty()) return link.Id;
  if (link.Code.startsWith(QLatin1Char('&'))) return QStringLiteral("\t");
  return link.Code;
}

// For "a&beta;c" and n = 2 the result is 7: one character, then the six of the reference.
qsizetype SkipSymbolUnits(const QString& codes, qsizetype n) {
  qsizetype at = 0;
  for (qsizetype k = 0; k < n && at < codes.size(); ++k) {
    if (codes[at] == QLatin1Char('&')) {
      const qsizetype semi = codes.indexOf(QLatin1Char(';'), at);
      at = semi < 0 ? codes.size() : semi + 1;
    } else {
      ++at;
    }
  }
  return at;
}

qsizetype CollectSymbol(TSymbolLines& lines, qsizetype caret, const QString& code, const QString& symbol) {
  caret = std::clamp<qsizetype>(caret, 0, lines.Line.size());
  // At the end the code is appended without counting units, so it goes last even if the two lines
  // differ in length.
  if (caret == lines.Line.size()) {
    lines.Line += symbol;
    lines.Codes += code;
  } else {
    lines.Line.insert(caret, symbol);
    // With "&alpha;&beta;" and the caret at 1, the new code goes in at 7.
    lines.Codes.insert(SkipSymbolUnits(lines.Codes, caret), code);
  }
  return caret + symbol.size();
}

void DeleteSymbols(TSymbolLines& lines, qsizetype first, qsizetype count) {
  if (first < 0 || count <= 0 || first >= lines.Line.size()) return;
  // Cut to the line before units are counted, so the accumulator does not lose more units than the
  // line loses characters.
  count = std::min(count, lines.Line.size() - first);
  lines.Line.remove(first, count);
  const qsizetype from = SkipSymbolUnits(lines.Codes, first);
  // Counted from the first removed unit: "a&beta;c" with first 1 and count 1 gives from 1 and to
  // 7, leaving "ac".
  const qsizetype to = from + SkipSymbolUnits(lines.Codes.mid(from), count);
  lines.Codes.remove(from, to - from);
}
