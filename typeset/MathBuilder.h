#pragma once
// The builder of the formula layer: turns a formula text into an element. The whole language,
// its grammar and how each construct is drawn, is written down in FormulaLanguage.md beside
// this file; in short:
//
//   formula  := sequence { "&" sequence }              "&" joins expressions side by side
//   sequence := { term | relation | "," | ";" | ":" }   relations: + - = < > -> <= ~~ ...
//   term     := factor { product factor | "/" factor } "/" makes a fraction
//   factor   := postfix { ("^" | "_") index }          upper and lower index
//   postfix  := primary { "`" | "'" | "!" | "#" }      strokes, factorial, degree
//   primary  := number | identifier | token | name "(" args ")" | name "!(" args ")"
//             | "(" formula ")" | "!(" formula ")" | "[" formula "]" | "{" formula "}"
//             | "|" formula "|" | "_" primary | "$" primary
//
// Identifiers are drawn in italic, trailing digits as a lower index ("x12"); Greek letter names
// and the named tokens become their signs; a "$" right before or after an identifier or number
// draws it bold, which FormulaBoldQueue records, one flag per identifier and number. Names the
// language does not define are identifiers, or with arguments functions drawn as name(args).
// Names are matched without regard to case.
#include <string>
#include <vector>

#include "typeset/MathLayout.h"

// One flag per identifier or number of the last formula built: true when it is drawn bold.
extern std::vector<bool> FormulaBoldQueue;

struct TFormulaError {
  std::string message;  // empty: no error
  int position = 0;     // 1-based place in the formula text
  bool Failed() const { return !message.empty(); }
};

// The element of a formula text, or nullptr and the error with its place. Never throws; nesting
// deeper than MaxFormulaDepth and texts longer than MaxFormulaLength are refused.
constexpr int MaxFormulaDepth = 100;
constexpr size_t MaxFormulaLength = 10000;
TFormulaPtr BuildFormula(const std::string& text, TFormulaError& error);
