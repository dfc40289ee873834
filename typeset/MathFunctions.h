#pragma once
// The named functions of the formula language (Sqrt, Matrix, Summa, Num, ...) and the small
// pieces the builder and they share. The builder reads a call's arguments and hands them over
// here; see FormulaLanguage.md for what each function draws.
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "typeset/MathLayout.h"

// The arguments of a call: the element of each (null for an argument taken as raw text), its
// source text, and whether that text is one identifier or number (a function of it may leave
// the round brackets off).
struct TFormulaArgs {
  std::vector<TFormulaPtr> items;
  std::vector<std::string> raw;
  std::vector<bool> simple;
  // Builds argument k once more (an order that stands twice, in d^n f / dx^n).
  std::function<TFormulaPtr(size_t)> again;
  size_t Count() const { return raw.size(); }
};

// Whether a name (in lower case) is a function of the language, and how many of its first
// arguments are read as raw text rather than as formulas.
bool IsNamedFunction(const std::string& lower);
int RawArgumentCount(const std::string& lower);

// The element of a named function, or null with the reason in error.
TFormulaPtr NamedFunction(const std::string& lower, TFormulaArgs& args, std::string& error);

// Shared pieces.
TFormulaPtr UprightText(const QString& text);
TFormulaPtr Kern(long double ems);
// An element given in plain round brackets that only group, without them; anything else as it is.
TFormulaPtr Unwrap(TFormulaPtr element);
// The elements joined by commas.
TFormulaPtr Joined(std::vector<TFormulaPtr> items, size_t from = 0);
// An element in round brackets unless its source is one identifier or number.
TFormulaPtr Bracketed(TFormulaPtr element, bool simple);
// Whether a source text is one identifier or number (with its "$" marks).
bool IsSimpleSource(const std::string& text);
