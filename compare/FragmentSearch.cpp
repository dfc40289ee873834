#include "compare/FragmentSearch.h"

#include <algorithm>
#include <cstdio>

#include "compare/CompareProtocol.h"
#include "compare/FragmentMatch.h"
#include "editor/StrucRec.h"
#include "foundation/CodeTables.h"
#include "foundation/Messages.h"
#include "foundation/Translate.h"

namespace {

// Runs of characters other than blanks.
int Fields(const std::string& s, size_t end) {
  int n = 0;
  for (size_t i = 0; i < end && i < s.size(); ++i)
    if (s[i] != ' ' && (i == 0 || s[i - 1] == ' ')) ++n;
  return n;
}

// The word numbers (from 1) of the first and the last word a span touches.
std::pair<int, int> SpanWords(const std::string& key, TFragSpan span) {
  size_t p = static_cast<size_t>(span.From);
  while (p < static_cast<size_t>(span.To) && key[p] == ' ') ++p;
  const int first = Fields(key, p) + (p > 0 && key[p - 1] != ' ' ? 0 : 1);
  return {first, std::max(first, Fields(key, static_cast<size_t>(span.To)))};
}

// The raw text of line n of a chain without its line end, in Windows-1251.
std::string RawLine(const TPieceChain& chain, std::int64_t n, const std::string& codePage) {
  return RecodeToCodePage(codePage, chain.LineText(n, true), 0);
}

// The place of a part of a line in the line's normalized text: its occurrence nearest to where
// the raw column puts it.
TFragSpan PlaceOf(const std::string& key, const std::string& part, size_t near) {
  TFragSpan best{0, static_cast<int>(key.size())};
  if (part.empty()) return best;
  size_t bestDistance = std::string::npos;
  for (size_t at = key.find(part); at != std::string::npos; at = key.find(part, at + 1)) {
    const size_t d = at > near ? at - near : near - at;
    if (d < bestDistance) {
      bestDistance = d;
      best = {static_cast<int>(at), static_cast<int>(at + part.size())};
    }
  }
  return best;
}

struct TFragLine {
  std::string Text;  // normalized
};

void AddNumber(std::string& column, std::int64_t n) { column += std::to_string(n) + " "; }

}  // namespace

std::string TFragSearchResult::Cell(std::int64_t r, int c) const {
  if (c == 0) return r < Lines1 ? std::to_string(r + 1) : std::string();
  if (c == 1) return r < Lines2 ? std::to_string(r + 1) : std::string();
  const TFragReportRow* row = Row(r);
  return row ? row->Col[c] : std::string();
}

const TFragReportRow* TFragSearchResult::Row(std::int64_t r) const {
  const auto it = Rows.find(r);
  return it == Rows.end() ? nullptr : &it->second;
}

std::string NormalizeFragmentText(const std::string& text, const TFragSearchOptions& opt) {
  TFragOptions o;
  o.OneBlank = opt.OneBlank;
  o.IgnoreLeading = opt.IgnoreLeading;
  o.IgnoreTrailing = opt.IgnoreTrailing;
  const std::string key = FragmentKey(text, o);
  return opt.IgnoreCase ? LowerCaseRu(key) : key;
}

std::string FragmentSearchLine(const TPieceChain& chain, std::int64_t line, const TFragSearchOptions& opt,
                               const std::string& codePage) {
  if (line <= 0) return std::string();
  return NormalizeFragmentText(RawLine(chain, line, codePage), opt);
}

bool SearchFragmentInFile(const TPieceChain& f1, const TPieceChain& f2, const TFragSelection& sel,
                          const TFragSearchOptions& opt, const std::string& codePage, TFragSearchResult& out,
                          const std::function<bool(int percent)>& goOn) {
  out = TFragSearchResult{};
  const std::int64_t count1 = f1.LineCount(), count2 = f2.LineCount();
  out.Lines1 = count1;
  out.Lines2 = count2;
  const std::int64_t first = std::max<std::int64_t>(sel.FirstLine, 1);
  const std::int64_t last = std::min(std::max(sel.LastLine, first), count1);
  if (first > count1) return true;
  const bool oneLine = first == last;

  // The fragment's lines: the first from its column, the last up to its column.
  std::vector<TFragLine> frag;
  for (std::int64_t n = first; n <= last; ++n) {
    std::string raw = RawLine(f1, n, codePage);
    const std::string whole = raw;
    const size_t from = static_cast<size_t>(std::max<std::int64_t>(sel.FirstCol, 1) - 1);
    if (n == last && sel.LastCol > 0) raw.resize(std::min(raw.size(), static_cast<size_t>(sel.LastCol)));
    if (n == first) raw.erase(0, std::min(from, raw.size()));
    const std::string text = NormalizeFragmentText(raw, opt);
    if (n == first) out.FragText1 = text;
    if (n == last && !oneLine) out.FragText2 = text;
    out.FragmentLines.push_back(text);
    // The F1 side of the view: the selected part of each line, over whole words.
    TFragReportRow& row = out.Rows[n - 1];
    const std::string key = NormalizeFragmentText(whole, opt);
    TFragSpan span{0, static_cast<int>(key.size())};
    if (n == first || n == last) {
      const size_t near = n == first ? NormalizeFragmentText(whole.substr(0, std::min(from, whole.size())), opt).size() : 0;
      span = PlaceOf(key, text, near);
    }
    const auto [w1, w2] = SpanWords(key, span);
    row.Col[2] = n == first ? std::to_string(w1) : "1";
    row.Col[3] = n == last ? std::to_string(w2) : "-1";
    if (!text.empty()) row.Marks1.push_back(span);
    if (text.empty() && opt.IgnoreEmpty) continue;
    frag.push_back({text});
  }
  const std::int64_t n = static_cast<std::int64_t>(frag.size());
  if (n == 0) return true;

  // The normalized F2 lines from the start line on; those behind it are dropped, so memory
  // stays bounded by the lines one occurrence spans.
  std::map<std::int64_t, std::string> held;
  std::int64_t start = 1;
  const auto keyOf = [&](std::int64_t l) -> const std::string& {
    held.erase(held.begin(), held.lower_bound(start));
    auto it = held.find(l);
    if (it == held.end()) it = held.emplace(l, FragmentSearchLine(f2, l, opt, codePage)).first;
    return it->second;
  };

  size_t from = 0;  // a one-line fragment: where the search goes on in the start line
  while (start <= count2 - n + 1) {
    // The F2 lines of each fragment line and where the fragment line stands in it.
    std::vector<std::int64_t> at;
    std::vector<TFragSpan> spans;
    std::int64_t j = start;
    bool found = true;
    for (std::int64_t k = 0; k < n && found; ++k) {
      const std::string& text = frag[static_cast<size_t>(k)].Text;
      // Empty F2 lines inside a fragment of several lines are passed over.
      while (opt.IgnoreEmpty && n > 1 && k > 0 && j <= count2 && keyOf(j).empty() && !text.empty()) ++j;
      if (j > count2) {
        found = false;
        break;
      }
      const std::string line = keyOf(j);
      size_t pos = std::string::npos;
      if (text.empty()) pos = line.empty() && from == 0 ? 0 : std::string::npos;
      else pos = line.find(text, n == 1 ? from : 0);
      if (pos == std::string::npos) {
        found = false;
        break;
      }
      at.push_back(j);
      spans.push_back({static_cast<int>(pos), static_cast<int>(pos + text.size())});
      ++j;
    }
    if (found) {
      const std::int64_t number = ++out.Found;
      const std::int64_t lastLine = at.back();
      for (std::int64_t l = at.front(); l <= lastLine; ++l) {
        TFragReportRow& r = out.Rows[l - 1];
        AddNumber(r.Col[6], number);
        const std::string key = keyOf(l);
        const auto hit = std::find(at.begin(), at.end(), l);
        const bool edge = hit != at.end() && (l == at.front() || l == lastLine);
        TFragSpan span{0, static_cast<int>(key.size())};
        if (edge) {
          span = spans[static_cast<size_t>(hit - at.begin())];
          // A line that starts or ends an occurrence of several lines is marked to its end or
          // from its start only where the fragment stands in it.
          const auto [w1, w2] = SpanWords(key, span);
          AddNumber(r.Col[4], w1);
          AddNumber(r.Col[5], w2);
        } else {
          r.Col[4] += "1 ";
          r.Col[5] += "-1 ";
        }
        if (span.To > span.From) r.Marks2.push_back(span);
      }
      if (at.size() > 1 || at.front() != lastLine) out.Rows[lastLine - 1].Col[7] = ">";
      if (n == 1 && spans.front().To > spans.front().From &&
          static_cast<size_t>(spans.front().To) < keyOf(start).size()) {
        from = static_cast<size_t>(spans.front().To);
        continue;
      }
      start = n == 1 ? start + 1 : lastLine + 1;
    } else {
      ++start;
    }
    from = 0;
    if (goOn && !goOn(static_cast<int>(std::min<std::int64_t>(100, start * 100 / std::max<std::int64_t>(count2, 1)))))
      return false;
  }
  return true;
}

bool WriteFragmentSearchProtocol(const TFragSearchResult& r, const TFragSearchOptions& opt, const TFragSearchNames& names,
                                 int lineMax, bool keep) {
  TProtocolOut out(StartWorkProtocol(keep));
  const std::string rule55(55, '='), rule57(57, '=');
  out.Line(ProtocolHeaderLine());
  out.Line(TranslateStr("Протокол сравнения файлов по фрагменту поиска:"));
  out.Line("");
  out.Line("F1: " + names.Name1 + " ( " + std::to_string(names.Lines1) + TranslateStr(" строк") + " )");
  out.Line("F2: " + names.Name2 + " ( " + std::to_string(names.Lines2) + TranslateStr(" строк") + " )");
  out.Line("");
  out.Line(rule55);
  // A protocol line keeps lineMax - 25 characters of a text: never fewer than none.
  const int width = std::max(lineMax, 25);
  out.Line(TranslateStr("Фрагмент поиска из F1: "));
  out.Line(">>");
  for (const std::string& line : r.FragmentLines) out.Line(TextPreview(line, line, width, width - 25));
  out.Line(">>");
  const std::pair<bool, const char*> options[] = {{opt.OneBlank, "Один пробел-разделитель слов"},
                                                  {opt.IgnoreLeading, "Игнорировать пробелы в начале строки"},
                                                  {opt.IgnoreTrailing, "Игнорировать пробелы в конце строки"},
                                                  {opt.IgnoreEmpty, "Игнорировать пустые строки"},
                                                  {opt.IgnoreCase, "Без учета регистра"}};
  bool any = false;
  for (const auto& [on, caption] : options) {
    if (!on) continue;
    if (!any) out.Line(TranslateStr("Режим сравнения :"));
    any = true;
    out.Line(TranslateStr(caption) + ";");
  }
  out.Line(rule55);
  out.Line(TranslateStr("Найдено фрагментов в F2 : ") + std::to_string(r.Found));
  out.Line(rule57);
  if (r.Found > 0) {
    out.Line(TranslateStr("   Номер      |   Номер      "));
    out.Line(TranslateStr(" фрагмента    | строки в F2  "));
    out.Line(rule57);
    // One line per run of F2 lines touched by the same occurrences.
    const auto range = [](const std::string& a, const std::string& b) { return a == b ? a : a + "-" + b; };
    auto it = r.Rows.begin();
    while (it != r.Rows.end()) {
      const std::string& numbers = it->second.Col[6];
      if (numbers.empty()) {
        ++it;
        continue;
      }
      auto last = it;
      for (auto next = std::next(it); next != r.Rows.end() && next->first == last->first + 1 && next->second.Col[6] == numbers;
           ++next)
        last = next;
      std::vector<std::string> list;
      for (size_t at = 0, b; at < numbers.size(); at = b + 1) {
        b = numbers.find(' ', at);
        list.push_back(numbers.substr(at, b - at));
      }
      char buf[128];
      std::snprintf(buf, sizeof buf, " %-13s| %-13s", range(list.front(), list.back()).c_str(),
                    range(std::to_string(it->first + 1), std::to_string(last->first + 1)).c_str());
      out.Line(buf);
      it = std::next(last);
    }
  }
  out.Line("");
  out.Line(TranslateStr("Конец поиска фрагмента сравнения"));
  if (out.Flush()) return true;
  ReportProtocolNotWritten(out);
  return false;
}
