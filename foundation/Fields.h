#pragma once
// Delimited fields: ";"-lists of masks, ","-lists of numbers, blank-separated words, parameter
// strings of block functions. Fields are numbered from 1 and -1 stands for the last field. The
// text is read as if the delimiter stood in front of it, so a delimiter at the very end adds an
// empty last field. Their behaviour at the edges is part of the context language.
//
// quoteAware: a delimiter inside double quotes does not separate fields (the quotes stay in the
// field). protectQuoted and collapseBlanks act only when the delimiter is a single blank: blanks
// between double quotes are kept inside one field, and runs of blanks count as one.
#include <string>
#include <vector>

#include "foundation/StringList.h"

// The n-th field (n = -1: the last one); with toEnd, everything from the start of field n to the
// end of the text, delimiters included. A field that does not exist gives an empty text.
std::string GetField(const std::string& text, const std::string& delim, int n, bool collapseBlanks = false,
                     bool protectQuoted = false, bool quoteAware = false, bool toEnd = false);

// Number of fields: 0 for an empty text, 1 + the delimiters otherwise; in word mode the
// non-empty words of a trimmed text, however many delimiters stand between them.
int CountFields(const std::string& text, const std::string& delim, bool wordMode = false,
                bool quoteAware = false);

// The text without field n and one delimiter next to it (the preceding one for the last field).
// n of 0 or less leaves the text unchanged; a field number beyond the count gives an EMPTY text.
std::string DeleteField(const std::string& text, const std::string& delim, int n, bool quoteAware = false);

// Appends fields 1..n (n = -1: all) to the list, which is not cleared; missing fields are added
// as empty texts. quoteAware affects only the count taken for n = -1.
void SplitFields(const std::string& text, const std::string& delim, TStringList& list, int n,
                 bool collapseBlanks = false, bool protectQuoted = false, bool quoteAware = false);

// Every field of the text, a delimiter inside double quotes not separating (the quotes stay in
// the field); an empty text gives one empty field.
std::vector<std::string> SplitQuoteAware(const std::string& text, const std::string& delim);

// Fields from..to joined by the delimiter; negative bounds count from the end. When to = -1 or
// to is the last field, the rest of the text from field from is returned as it stands. Fields
// of the range before the first field or past the last are empty, and at most
// MaxFieldsOutsideText of them on each side are written.
constexpr int MaxFieldsOutsideText = 100000;
std::string GetFieldRange(const std::string& text, const std::string& delim, int from, int to,
                          bool collapseBlanks = false, bool protectQuoted = false, bool quoteAware = false);

// Fields of the first limit characters (limit = -1: the whole text) after trailing delimiters
// are dropped; at least 1.
int CountFieldsTrimmed(const std::string& text, const std::string& delim, int limit);

// Number of the first field equal to word (case ignored unless caseSensitive), 0 if none.
// With a blank delimiter the text is read as words with quoted phrases kept whole.
int FieldIndexOf(const std::string& text, const std::string& word, const std::string& delim, bool caseSensitive);

// Some plain field equals word (case ignored unless caseSensitive).
bool HasField(const std::string& text, const std::string& delim, const std::string& word, bool caseSensitive);

// Runs of blanks inside the text reduced to one blank (tabs inside stay). The leading and
// trailing blanks and control characters are dropped, or kept as they are with keepOuter.
std::string CollapseBlanks(const std::string& text, bool keepOuter);
