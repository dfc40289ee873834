// The context table compiler: declarations, numbered conditions, identifier substitution and
// the compile of every ordinary and boundary row into the parallel pattern lists.
#include <array>

#include "context/ContextErrors.h"
#include "context/ContextLists.h"
#include "context/ContextServices.h"
#include "context/ContextState.h"
#include "context/LanguageHooks.h"
#include "context/LineRanges.h"
#include "context/RowConditions.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/Fields.h"
#include "foundation/Messages.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextHelpers.h"

TSearchPatList SearchPatList;
TReplacePatList ReplacePatList;
TDeclList DeclList;
TCondList CondList;


namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool StartsWithNoCase(const std::string& s, const std::string& lowerPrefix) {
  return s.size() >= lowerPrefix.size() && LowerCaseRu(s.substr(0, lowerPrefix.size())) == lowerPrefix;
}

bool IsDeclarationRow(const ContextRow& row) {
  const std::string s = Trim(row.Search);
  return (StartsWith(s, "<var>") || StartsWith(s, "<lst>")) && !Trim(row.Replace).empty();
}

bool IsBoundaryRow(const std::string& s) { return StartsWith(s, "<!>") || StartsWith(s, "<!!>"); }

// The search body of a trimmed search cell.
std::string BodyOf(const std::string& trimmedCell) {
  if (IsBoundaryRow(trimmedCell)) return Trim(trimmedCell.substr(0, trimmedCell.find('|')));
  return GetContextBody(trimmedCell);
}

// The scope of a declaration or condition row from the text after its keyword; -1 when the
// label is not a number.
int ScopeOfKeywordRest(const std::string& rest) {
  const std::string r = Trim(rest);
  if (r.empty()) return 1;
  if (StartsWith(r, "|*|")) return 0;
  const std::string label = GetContextLabel(r);
  if (label.empty()) return 2;
  if (!IsDigits(label) || label.size() > 6) return -1;
  return std::stoi(label) + 2;
}

// The text inside "#[...]" of a declaration or condition cell, with one trailing ";" dropped;
// false when the cell is not of that form.
bool StatementBody(const std::string& cell, std::string& inner) {
  const std::string t = Trim(cell);
  if (!StartsWith(t, "#[")) return false;
  const size_t close = t.find(']');
  if (close != t.size() - 1) return false;
  inner = Trim(t.substr(2, close - 2));
  if (!inner.empty() && inner.back() == ';') inner.pop_back();
  return true;
}

bool HasAny(const std::vector<TStringList>& lists) {
  for (const auto& l : lists)
    if (!l.Empty()) return true;
  return false;
}

bool IsIdentStart(char c) { return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

// Replaces the declared identifiers of the text by their "sysvar"/"syslist" slots: a name of
// the row's own scope first (its slots follow the global ones), then a global name.
std::string SubstituteIdentifiers(const std::string& text, const TDeclList& decl, int scope) {
  const int globals = decl.empty() ? 0 : decl[0].Count();
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (!IsIdentStart(text[i])) {
      out += text[i++];
      continue;
    }
    size_t j = i + 1;
    while (j < text.size() && IsIdentChar(text[j])) ++j;
    const std::string ident = text.substr(i, j - i);
    const std::string low = LowerCaseRu(ident);
    std::string repl = ident;
    auto slotName = [](const TStringList& l, int idx, int offset) {
      return std::string(l.Object(idx) == TrueMarkerList ? "syslist" : "sysvar") + std::to_string(idx + offset);
    };
    int idx = -1;
    if (scope > 0 && scope < static_cast<int>(decl.size()) && (idx = decl[static_cast<size_t>(scope)].IndexOf(low)) >= 0)
      repl = slotName(decl[static_cast<size_t>(scope)], idx, globals);
    else if (!decl.empty() && (idx = decl[0].IndexOf(low)) >= 0)
      repl = slotName(decl[0], idx, 0);
    out += repl;
    i = j;
  }
  return out;
}

// How the row takes part in the line interpreter's direct step (see DirectRowKind).
DirectRowKind DirectKindOf(const std::string& search, const std::string& body, const TSearchPat1& sp,
                           const TReplacePat1& rp) {
  if (IsBoundaryRow(search)) return DirectRowKind::Boundary;
  if (StartsWith(body, "%%") || StartsWith(body, "%$")) return DirectRowKind::General;
  if (StartsWith(body, "$$")) return DirectRowKind::Idle;
  const std::string header = GetContextHeader(search);
  if (!header.empty() && header != "|*|") return DirectRowKind::Idle;
  // An empty find is moved on by the full walk alone.
  if (sp.MayMatchEmpty) return DirectRowKind::General;
  // Group references need every group in the result list, in order: no alternative outside the
  // sets and no repeated group.
  bool groupsFixed = true;
  const auto& el = sp.Elems;
  for (size_t k = 0; k < el.size(); ++k) {
    const SearchElemKind kind = el[k].Kind;
    if (kind == SearchElemKind::SetOpen && el[k].SetEnd > 0) k = static_cast<size_t>(el[k].SetEnd) - 1;
    else if (kind == SearchElemKind::Alt) groupsFixed = false;
    else if (kind == SearchElemKind::GroupClose && k + 1 < el.size() &&
             (el[k + 1].Kind == SearchElemKind::Star || el[k + 1].Kind == SearchElemKind::Plus))
      groupsFixed = false;
    else if (kind == SearchElemKind::BlockStart || kind == SearchElemKind::BlockEnd)
      return DirectRowKind::General;
  }
  const auto& re = rp.Elems;
  for (size_t k = 0; k < re.size(); ++k) {
    switch (re[k].Kind) {
      case ReplaceElemKind::Empty:
      case ReplaceElemKind::Literal:
      case ReplaceElemKind::NewLine:
      case ReplaceElemKind::Delete:
      case ReplaceElemKind::End:
        break;
      case ReplaceElemKind::Hash: {
        if (k + 1 >= re.size() || re[k + 1].Kind != ReplaceElemKind::GroupSpec) return DirectRowKind::General;
        const ReplaceElem& spec = re[k + 1];
        const bool digit = spec.Text.size() == 1 && spec.Text[0] >= '1' && spec.Text[0] <= '9';
        if (!digit || !groupsFixed || spec.Ordinal >= 10 || spec.Ordinal > sp.GroupCount ||
            spec.Text[0] - '0' > sp.GroupCount)
          return DirectRowKind::General;
        ++k;
        break;
      }
      default:
        return DirectRowKind::General;
    }
  }
  return DirectRowKind::Ordinary;
}

class TableCompiler {
 public:
  TableCompiler(ContextTable& grid, TSearchPatList& s, TReplacePatList& r) : grid_(grid), s_(s), r_(r) {}

  // True when the whole table compiled; false after raising the first error.
  bool Run() {
    ContextHasCR = ContextHasLF = false;
    SubstituteLoopReferences();
    for (int row = 1; row < grid_.RowCount(); ++row)
      if (!Declarations(row)) return false;
    for (int row = 1; row < grid_.RowCount(); ++row)
      if (!Row(row)) return false;
    return Conditions();
  }

 private:
  // R of the messages: the grid index plus 1 (the title row counts).
  bool SearchError(int row) {
    RaiseContextError({ContextErrorCode::TableSearch, "", row + 1, grid_.GridRow(row).Search, 1});
    return false;
  }
  bool ReplaceError(int row) {
    RaiseContextError({ContextErrorCode::TableReplace, "", row + 1, grid_.GridRow(row).Replace, 1});
    return false;
  }

  void SubstituteLoopReferences() {
    if (!ScriptRunning || ScriptLoopStack.empty()) return;
    const int innermost = static_cast<int>(ScriptLoopStack.size()) - 1;
    for (ContextRow& row : grid_.Rows) {
      SubstLoopRefs(ScriptLoopStack, innermost, row.Search);
      SubstLoopRefs(ScriptLoopStack, innermost, row.Replace);
    }
  }

  TStringList& Slot(std::vector<TStringList>& lists, int scope) {
    if (static_cast<int>(lists.size()) < scope + 1) lists.resize(static_cast<size_t>(scope) + 1);
    return lists[static_cast<size_t>(scope)];
  }

  bool Declarations(int row) {
    const ContextRow& cells = grid_.GridRow(row);
    if (!IsDeclarationRow(cells)) return true;
    const std::string search = Trim(cells.Search);
    const bool isList = StartsWith(search, "<lst>");
    const int scope = ScopeOfKeywordRest(search.substr(5));
    if (scope < 0) return SearchError(row);
    TStringList& names = Slot(decl_, scope);
    std::string inner;
    if (!StatementBody(cells.Replace, inner)) return SearchError(row);
    for (const std::string& raw : SplitQuoteAware(inner, ";")) {
      const std::string item = Trim(raw);
      if (item.empty()) continue;
      std::string name = item;
      const size_t eq = item.find('=');
      if (eq != std::string::npos) {
        name = Trim(item.substr(0, eq));
        std::string value = Trim(item.substr(eq + 1));
        if (scope == 0) {
          const int slot = names.Count();
          if (isList) {
            if (!value.empty() && value.front() == '(') value.erase(0, 1);
            if (!value.empty() && value.back() == ')') value.pop_back();
            if (!DeclareSysListValue(slot, Trim(value))) return false;
          } else if (!DeclareSysVarValue(slot, value)) {
            return false;
          }
        }
      }
      names.Add(LowerCaseRu(name), isList ? static_cast<const void*>(TrueMarkerList)
                                             : static_cast<const void*>(FalseMarkerList));
    }
    return true;
  }

  bool Row(int row) {
    const ContextRow& cells = grid_.GridRow(row);
    std::string search = Trim(cells.Search);
    if (StartsWith(search, "!")) return true;
    std::string body = BodyOf(search);
    const ContextHeaderParts parts = SplitContextHeader(search);
    const std::string& h = parts.Header;
    // A header number has at most six digits, as the header counters read it.
    const std::string number = h.size() > 2 ? h.substr(1, h.size() - 2) : std::string();
    if (!(h.empty() || h == "|*|" || (IsDigits(number) && number.size() <= 6))) return SearchError(row);
    if (!search.empty() && search[0] == '|' && search.find('[') < search.find('|', 1) &&
        search.find("]|") == std::string::npos)
      return SearchError(row);
    if (body.empty() || IsDeclarationRow(cells)) return true;

    std::string replace = grid_.SearchOnly ? std::string() : Trim(cells.Replace);
    if (HasAny(decl_)) {
      int scope = 1;
      if (search[0] == '|') {
        const std::string key = parts.Label.substr(0, parts.Label.find('.'));
        if (parts.Label.empty()) scope = 2;
        else if (IsDigits(key) && key.size() <= 6) scope = std::stoi(key) + 2;
        else return ReplaceError(row);
      }
      replace = SubstituteIdentifiers(replace, decl_, scope);
      search = SubstituteIdentifiers(search, decl_, scope);
      body = BodyOf(search);
    }

    if (StartsWith(search, "<cnd>")) return ConditionRow(row, search);

    auto sp = std::make_unique<TSearchPat1>();
    sp->Text = search;
    auto rp = std::make_unique<TReplacePat1>();
    rp->Text = replace;
    TSearchPat1& spRef = *sp;
    TReplacePat1& rpRef = *rp;
    s_.push_back(std::move(sp));
    r_.push_back(std::move(rp));
    rows_.push_back(row);
    const int k = static_cast<int>(s_.size()) - 1;
    if (!Raise(CompileContext(body, replace, spRef, false, &rpRef))) {
      RaiseContextError({ContextErrorCode::TableContext, "", k + 1, search, 1});
      return false;
    }
    spRef.GroupCount = CurrentGroupCount;
    spRef.Direct = DirectKindOf(search, body, spRef, rpRef);
    const std::string header = GetContextHeader(search);
    if (StartsWith(body, "%%") || (GetHeaderNumber(header) == 0 && !StartsWith(search, "<!>")))
      RegisterContextGroup(header, k);
    return true;
  }

  bool ConditionRow(int row, const std::string& search) {
    const int scope = ScopeOfKeywordRest(search.substr(5));
    if (scope < 0) return SearchError(row);
    std::string inner;
    if (!StatementBody(grid_.GridRow(row).Replace, inner)) return ReplaceError(row);
    TStringList& conds = Slot(cond_, scope);
    for (const std::string& raw : SplitQuoteAware(inner, ";")) {
      const std::string item = Trim(raw);
      const size_t colon = item.find(':');
      if (colon == std::string::npos || item[0] != '>') return ReplaceError(row);
      const std::string num = Trim(item.substr(1, colon - 1));
      if (!IsDigits(num) || num.size() > 6) return SearchError(row);
      const int n = std::stoi(num);
      if (n == 0) return ReplaceError(row);  // there is no condition 0
      while (conds.Count() < n) conds.Add(" ");
      conds[n - 1] = Trim(item.substr(colon + 1));
    }
    return true;
  }

  bool Conditions() {
    // The row conditions see this table's numbered conditions while it is compiled, and the
    // committed ones afterwards.
    ContextServices.DeclaredConditions = [this] { return HasAny(cond_) ? &cond_ : &CondList; };
    ContextServices.ParsingRowHeader = [] { return ParsingRowHeader; };
    const bool ok = ParseRowConditions();
    ContextServices.DeclaredConditions = [] { return &CondList; };
    return ok;
  }

  bool ParseRowConditions() {
    for (size_t k = 0; k < s_.size(); ++k) {
      std::string text = s_[k]->Text;
      if (StartsWith(text, "<!!>")) text.erase(0, 4);
      else if (StartsWith(text, "<!>")) text.erase(0, 3);
      for (const char* kw : {"repeat", "until", "continue", "break"})
        if (StartsWithNoCase(text, kw)) {
          text.erase(0, std::string(kw).size());
          break;
        }
      const ContextHeaderParts parts = SplitContextHeader(text);
      ParsingRowHeader = parts.Header;
      const int rec = AppendRowCondition();
      // Without a run record (a service search outside a run) only a row without a condition
      // can be compiled.
      if (rec < 0 ? !parts.Condition.empty() : !Raise(ParseContextCondition(rec, parts.Condition)))
        return SearchError(rows_[k]);
      RegisterContextCounter(parts.Header);
      if (Tsrchleg* r = RowCondition(rec)) r->Label = parts.Label;
      if (k == 0) {
        if (HasAny(decl_)) {
          DeclList = decl_;
          ListDeclarations(DeclList);
        }
        if (HasAny(cond_)) CondList = cond_;
      }
    }
    return true;
  }

  ContextTable& grid_;
  TSearchPatList& s_;
  TReplacePatList& r_;
  TDeclList decl_;
  TCondList cond_;
  std::vector<int> rows_;  // grid row of each compiled context
};

}  // namespace

ContextStatus CompileContextTable(ContextTable& grid, TSearchPatList& searchList, TReplacePatList& replaceList) {
  TContextScope scope;
  const bool ok = TableCompiler(grid, searchList, replaceList).Run();
  return scope.Result(ok);
}

TServiceCompileScope::TServiceCompileScope()
    : hadCR_(ContextHasCR),
      hadLF_(ContextHasLF),
      blockOpened_(EditBlockOpened),
      groupCount_(CurrentGroupCount),
      rowHeader_(ParsingRowHeader) {
  if (EDR) {
    conditions_ = EDR->RowConditions.size();
    counters_ = EDR->ContextCounters;
    starts_ = EDR->GroupFlags;
  }
}

TServiceCompileScope::~TServiceCompileScope() {
  ContextHasCR = hadCR_;
  ContextHasLF = hadLF_;
  EditBlockOpened = blockOpened_;
  CurrentGroupCount = groupCount_;
  ParsingRowHeader = rowHeader_;
  if (EDR) {
    while (EDR->RowConditions.size() > conditions_) EDR->RowConditions.pop_back();
    EDR->ContextCounters = counters_;
    EDR->GroupFlags = starts_;
  }
}

namespace {

// The forms of the run's table for the code pages its files are read from: the one in use lies in
// SearchPatList, the others here (the table as compiled is the Windows-1251 form).
struct TPageForms {
  std::array<TSearchPatList, 3> Lists;
  std::array<std::vector<TPageRefusedRow>, 3> Refused;
  std::array<bool, 3> Made{true, false, false};  // by CyrPage: the table as compiled is made
  CyrPage Current = CyrPage::Win;
  std::vector<std::uint64_t> Installed;  // what SearchPatList held when it was last set here
};
TPageForms PageForms;
const TStartStateRestore kKeptForTests([] { PageForms = {}; });

size_t PageIndex(CyrPage page) { return static_cast<size_t>(page); }

std::vector<std::uint64_t> SerialsOf(const TSearchPatList& list) {
  std::vector<std::uint64_t> serials;
  serials.reserve(list.size());
  for (const auto& p : list) serials.push_back(p ? p->Serial : 0);
  return serials;
}

// The first character a replacement writes that page lacks, -1 when it writes none: its
// literals, and the texts of its group expressions (their quoted texts are written as they stand).
int FirstMissingChar(const TReplacePat1& replace, CyrPage page) {
  for (const ReplaceElem& e : replace.Elems)
    if (e.Kind == ReplaceElemKind::Literal || e.Kind == ReplaceElemKind::GroupSpec)
      for (char c : e.Text)
        if (!HasPagePlace(page, static_cast<unsigned char>(c))) return static_cast<unsigned char>(c);
  return -1;
}

void MakePageForm(TPageForms& f, CyrPage page) {
  const TSearchPatList& table = f.Lists[PageIndex(CyrPage::Win)];
  TSearchPatList& form = f.Lists[PageIndex(page)];
  std::vector<TPageRefusedRow>& refused = f.Refused[PageIndex(page)];
  form.clear();
  refused.clear();
  // The compiles leave the run's findings as they were; an edit block's end row compiled once
  // compiles again.
  TServiceCompileScope scope;
  for (size_t k = 0; k < table.size(); ++k) {
    const TSearchPat1* pat = table[k].get();
    if (!pat) {
      form.push_back(nullptr);
      continue;
    }
    const TReplacePat1* replace = k < ReplacePatList.size() ? ReplacePatList[k].get() : nullptr;
    const int missing = replace ? FirstMissingChar(*replace, page) : -1;
    auto fitted = std::make_unique<TSearchPat1>();
    fitted->Text = pat->Text;
    EditBlockOpened = true;
    if (!CompileSearchForPage(BodyOf(pat->Text), *fitted, page, missing >= 0).Ok())
      (void)CompileSearchForPage("?", *fitted, page, true);  // it compiled before: never so
    fitted->GroupCount = pat->GroupCount;
    fitted->Direct = pat->Direct;
    if (missing >= 0) refused.push_back({pat->Text, static_cast<char>(missing)});
    form.push_back(std::move(fitted));
  }
  f.Made[PageIndex(page)] = true;
}

}  // namespace

void FreeContextLists(TSearchPatList& searchList, TReplacePatList& replaceList) {
  searchList.clear();
  replaceList.clear();
  // The other forms of the run's table go with it.
  if (&searchList == &SearchPatList) PageForms = {};
}

std::vector<TPageRefusedRow> UseContextListsForPage(CyrPage page) {
  TPageForms& f = PageForms;
  // A table compiled since is the Windows-1251 form of a new table.
  if (f.Installed != SerialsOf(SearchPatList)) f = {};
  if (page != f.Current) {
    f.Lists[PageIndex(f.Current)] = std::move(SearchPatList);
    if (!f.Made[PageIndex(page)]) MakePageForm(f, page);
    SearchPatList = std::move(f.Lists[PageIndex(page)]);
    f.Lists[PageIndex(page)].clear();
    f.Current = page;
  }
  f.Installed = SerialsOf(SearchPatList);
  return f.Refused[PageIndex(page)];
}

CyrPage ContextTextPage() { return PageForms.Current; }

int FirstCharTextPageLacks(const std::string& text) {
  const CyrPage page = PageForms.Current;
  if (page == CyrPage::Win) return -1;
  for (const char c : text)
    if (!HasPagePlace(page, static_cast<unsigned char>(c))) return static_cast<unsigned char>(c);
  return -1;
}

int FirstWrittenCharTextPageLacks(const TReplacePat1& replace) {
  return PageForms.Current == CyrPage::Win ? -1 : FirstMissingChar(replace, PageForms.Current);
}

ContextStatus BuildContextLists(ContextTable& grid) {
  FreeContextLists(SearchPatList, ReplacePatList);
  if (EDR) EDR->RowConditions.clear();
  return CompileContextTable(grid, SearchPatList, ReplacePatList);
}
