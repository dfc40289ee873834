#pragma once
// The builder of the formula layer: turns a formula text into an element. The language, as far
// as the typesetter writes it itself:
//
//   formula  := sequence { "&" sequence }          "&" joins expressions side by side
//   sequence := { item | operator }               operators: + - * / = < > , . ; : ! ' | ~
//   item     := primary { ("^" | "_") primary }   upper and lower index
//   primary  := number | identifier [ "(" formula { "," formula } ")" ] | "(" formula ")"
//             | "String(" text ")" | "Space(" n ")" | "Symbol(" n ")"
//
// Identifiers are drawn in italic, trailing digits as a lower index ("x12"); Greek letter names
// ("alpha", "Alpha") and the named tokens Inf, Nabla, Parallel, Perpendicular, Angle, Empty and
// Plank become their signs; a "$" right before or after an identifier or number draws it bold,
// which FormulaBoldQueue records, one flag per identifier and number. Function names with an
// argument list ("sin(x)") are drawn upright. String(text) is literal text (double quotes round
// it are taken off); Space(n) is blank space of n units; Symbol(n) is the character of code n
// (Windows-1251 below 256, Unicode above). Names are matched without regard to case.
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
// deeper than MaxFormulaDepth is refused.
constexpr int MaxFormulaDepth = 100;
TFormulaPtr BuildFormula(const std::string& text, TFormulaError& error);
