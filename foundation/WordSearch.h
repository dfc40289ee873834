#pragma once
// Word search in the texts of the context language: a word with a left and a right context,
// optionally outside double quotes, outside block-function calls ("block" ... ")") and outside
// the conditional operators "cond(" / "condl(" ... "/;". Positions are 1-based; 0 = not found.
// Every search here compares in lower case (LowerCaseRu), except FindWord with ignoreCase off
// and LastPos / LastPosFromEnd with caseSensitive on.
//
// Contexts: a left (right) context is a text that must stand before (after) the word; blanks
// between them are allowed unless the context itself says otherwise. An empty context, or one
// that is the single character #0, always matches. A context of blanks only also matches at the
// start (end) of the text.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The spans of the conditional operators of a text, in text order: Starts[i] is the position of
// the "c" of "cond(" or "condl(", Ends[i] that of the ";" of the "/;" that closes it.
struct TOperCond {
  std::vector<std::int32_t> Starts;
  std::vector<std::int32_t> Ends;
};

// Quote state of a left-to-right scan: a place is outside quotes when the double quotes before
// it are even in number; an odd number counts one less once three quotes have stood in a row.
struct TQuoteScan {
  int quotes = 0;
  int run = 0;
  bool triple = false;
  void Step(char c) {
    if (c == '"') {
      ++quotes;
      if (++run >= 3) triple = true;
    } else {
      run = 0;
    }
  }
  bool Outside() const {
    int q = quotes;
    if ((q & 1) && triple) --q;
    return (q & 1) == 0;
  }
};

// The first occurrence of word with its contexts. With repeat, an occurrence whose contexts do
// not match is passed and the search goes on behind it (the left context is then tested against
// the text from the end of the passed occurrence only).
int FindWord(const std::string& word, const std::string& text, const std::string& leftContext,
             const std::string& rightContext, bool ignoreCase, bool repeat);
// The same (case ignored, repeat on), counting only occurrences outside double quotes.
int FindWordOutsideQuotes(const std::string& word, const std::string& text, const std::string& leftContext = {},
                          const std::string& rightContext = {});
// The same, passing occurrences inside block-function calls.
int FindWordOutsideBlockCalls(const std::string& word, const std::string& text,
                              const std::string& leftContext = {}, const std::string& rightContext = {});
// The block-function calls of a text, left to right: 0-based places of the "b" of "block" (found
// outside quotes, case ignored) and of the first ")" behind it, which must also be the first ")"
// outside quotes there; calls do not nest, and the first call without such a ")" ends the list.
std::vector<std::pair<size_t, size_t>> BlockCallSpans(const std::string& text);
// Fills cond with the conditional operators of the text, paired like brackets. False when there
// is none, or (reported as "Ошибка в операции условия:") when starts and ends do not pair.
bool ParseCondOperators(const std::string& text, TOperCond& cond);
// FindWordOutsideQuotes, passing occurrences inside conditional operators.
int FindWordSkipCond(const std::string& word, const std::string& text, const std::string& leftContext = {},
                     const std::string& rightContext = {});
// FindWordOutsideBlockCalls, passing occurrences inside conditional operators.
int FindWordSkipCondBlock(const std::string& word, const std::string& text, const std::string& leftContext = {},
                          const std::string& rightContext = {});
// The position of the closeWord that matches the openWord standing at position from (nesting
// counted, parts in double quotes skipped); 0 when openWord is not there or nothing matches.
int FindMatchingClose(const std::string& text, const std::string& openWord, const std::string& closeWord, int from);
// The first character of the text that is a word delimiter: true and its position, or false and 0.
bool FindWordDelimiter(const std::string& text, int& pos);
// Tab, LF, CR, blank and ! " & ' ( ) , . / : ; < = > ? [ \ ] { | }
bool IsWordDelimiter(char c);
// Position of the last occurrence of sub (a #0 at either end of sub is dropped first); 0 when
// none or the text is blank.
int LastPos(const std::string& text, const std::string& sub, bool caseSensitive);
// Length of the text - position of the last occurrence of sub + 1; 0 when none or the text is blank.
int LastPosFromEnd(const std::string& text, const std::string& sub, bool caseSensitive);
