#pragma once
// The fonts the program's texts name ("Times New Roman", "Arial", "Courier New", "Cambria") are
// not on a Linux desktop; Debian has free fonts of the same metrics (fonts-liberation2 and
// fonts-crosextra-caladea, installed by scripts/setup), which stand in for them silently, so a
// line set in "Times New Roman" measures and breaks as the program laid it out.
#include <string>
#include <utility>
#include <vector>

// The named fonts and the free fonts that stand in for them (Windows-1251 names).
const std::vector<std::pair<std::string, std::string>>& FontStandIns();

// Makes each stand-in take its font's place wherever a window or the typesetter asks for the font
// by name (Qt's font substitutions); a stand-in that is not installed is left out, so the desktop
// picks as before. Called once at start, after the application object exists.
void InstallFontStandIns();
