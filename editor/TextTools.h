#pragma once
// The editor's own text commands of its tools menu: the whole number on the clipboard written
// in words, and the sorting of the file's lines (in memory, in the lists' fixed order).
#include <string>

#include "editor/StrucRec.h"

// The words of the whole number a clipboard text holds ("Ru" or "En"): a line copied from the
// editor keeps its CR LF, which is dropped; a text of fewer than three characters, or one that
// is not all digits after that, is refused (false).
bool ClipboardNumberInWords(const std::string& clip, const std::string& lang, std::string& words);

// The most bytes of text the sorting takes.
constexpr TPos SortTextLimit = TPos{32} << 20;

// Replaces the file's text by its non-empty lines sorted ascending (or descending) with letter
// case ignored, "ё" after "е", whatever the machine's locale, as one undoable edit; the text
// ends with a line end when it did before. False (nothing changed) for an empty text or one
// above SortTextLimit.
bool SortFileLines(TStrucRec& rec, bool descending);
