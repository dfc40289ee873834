#pragma once
// Interface translation used by the start-up windows. Forwards to the program's translation
// once it is part of the build; until then every text stays Russian.
#include <string>

class QWidget;

inline std::string TrText(const std::string& text) { return text; }
inline void TrForm(QWidget*) {}
