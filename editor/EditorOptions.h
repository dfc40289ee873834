#pragma once
// The editor's options of [FileEditOptions] as the options dialog edits them: the checks of the
// typed structure values (piece sizes and load offset), of the protocol line length and of the
// eight colours, and their writing. Each check answers the message of the first fault, empty
// when the input is sound.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Piece sizes the loader accepts.
constexpr int MaxPieceSizeLimit = 1024;
constexpr int DefaultProtocolLineMax = 128;

struct TStructOptions {
  int Min = 0;
  int Max = 70;
  std::int64_t Off = 0;
};
std::string CheckStructOptions(const std::string& minText, const std::string& maxText, const std::string& offText,
                               TStructOptions& out);
// Structure values that the reopening of the active file takes in place of the stored ones
// while set ("Открыть файл заново" without storing them); the reopening clears it.
extern std::optional<TStructOptions> ReopenStructOptions;
// Writes "Min", "Max", "Off" as typed and "RefPar" true.
bool WriteStructOptionTexts(const std::string& minText, const std::string& maxText, const std::string& offText);

// The eight colours: key, label and default text, in the dialog's order.
struct TColourOption {
  const char* Key;
  const char* Label;
  const char* Default;
};
extern const std::array<TColourOption, 8> ColourOptions;
// The colour text as stored ("$BBGGRR" or decimal) as a number; false when it is none.
bool ColourValue(const std::string& text, int& value);
// "$" and six hexadecimal digits of a colour value.
std::string ColourText(int value);
std::string CheckColourTexts(const std::array<std::string, 8>& texts);
bool WriteColourTexts(const std::array<std::string, 8>& texts);
// The protocol options: a line length that is no run of digits is refused.
std::string CheckProtocolLength(const std::string& text);
bool WriteProtocolOptions(bool overwrite, int lineMax);
// The stored texts of the dialog's fields (defaults for missing keys; the structure texts only
// while "RefPar" holds).
struct TOptionTexts {
  std::array<std::string, 8> Colours;
  bool ProtNew = true;
  int ProtLineMax = DefaultProtocolLineMax;
  bool RefPar = false;
  std::string Min = "0", Max = "70", Off = "0";
};
TOptionTexts ReadOptionTexts();
