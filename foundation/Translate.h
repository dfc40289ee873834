#pragma once
// The interface language: every visible text is written in Russian and passes through
// TranslateStr before it is shown. A glossary is a list of "Russian=English" lines; the Russian
// part is everything before the first "=", taken exactly (blanks included), and is matched with
// letter case ignored; the first matching line decides.
#include <string>

#include "foundation/StringList.h"

// The English part of the first glossary line whose Russian part equals text (case ignored);
// empty when there is none or its English part is empty.
std::string LookupGlossary(const TStringList& glossary, const std::string& text);

// The text for the current interface language: with keep set, the text itself (protocols of the
// self-test stay Russian); with InterfaceLang "EN", its English text from InterfaceGlossary or
// the text itself; with "RU" after an English session (PrevInterfaceLang "EN"), an English text
// of the glossary goes back to its Russian text (compared exactly).
std::string TranslateStr(const std::string& text, bool keep = false);
// A protocol's text: kept Russian while KeepRussianTexts is set (the self-test's protocols).
std::string ProtocolText(const std::string& text);

// The same rule (keep off) with another glossary (code tables, block functions).
std::string TranslateStrBy(const std::string& text, const TStringList& glossary);
