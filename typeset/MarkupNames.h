#pragma once
// The words of the special set for colours, pen styles and brush styles, the colour the formula
// elements take, and the checks of the attribute lists of the link, list and picture tags.
//
// Colours are written by name ("red", "navy" ...) and stored as $BBGGRR values, blue in the high
// byte, so "red" is $0000FF. "none" (and every unknown name) is ClNone: no colour of its own,
// the formula elements then draw in their default colour.
#include <QColor>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <Qt>

constexpr std::uint32_t ClNone = 0x1FFFFFFF;

// The $BBGGRR value of a colour name, compared exactly (case matters); ClNone for "none" and
// every other name.
std::uint32_t ColourValueByName(const std::string& name);
// The same as a QColor; an invalid QColor for ClNone.
QColor ColourByName(const std::string& name);
// A $BBGGRR value as a QColor (invalid for ClNone).
QColor ColourFromValue(std::uint32_t bbggrr);

// "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot"; any other name gives a solid pen.
Qt::PenStyle PenStyleByName(const std::string& name);
// "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross",
// "bsDiagCross"; any other name gives a solid brush.
Qt::BrushStyle BrushStyleByName(const std::string& name);

// The colour name last given to SetCurrentColour (empty at start): each line's colour runs
// start with it.
extern std::string SpecColourName;
// The colour every formula element takes when it is made (invalid at start: the default).
extern QColor FormulaColour;

// SpecColourName := name; FormulaColour := its colour (invalid for unknown names).
void SetCurrentColour(const std::string& name);

// An integer with an optional sign, as the size values of the markup take it: a lone sign is no
// number (the context language's IsIntegerText lets it pass).
bool IsSignedNumberText(const std::string& text);

// The first "[r](" tag of the line reads "[r](" target "," "\"" shown text "\"" ")", where the
// target is a page number or begins with "https:", "http:", "mailto:" or "bmark:".
bool IsValidLinkTag(const std::string& line);
// The attribute text of a list tag (between "[l](" and its ")") has only values its checked
// names allow: type, lioff, liposit, lilength, listyle, lifont, lhsize, liwidth, shift.
bool IsValidListAttrs(const std::string& attributes);
// The attribute text of a picture tag (between "[g](" and its ")"): width, height, hspace,
// vspace, border, offtitsz, align.
bool IsValidImageAttrs(const std::string& attributes);
// The name="value" pairs of an attribute text in their order: fields split at blanks outside
// double quotes, names trimmed, values without their quotes and trimmed.
std::vector<std::pair<std::string, std::string>> SpecAttributePairs(const std::string& attributes);
