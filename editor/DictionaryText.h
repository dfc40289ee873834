#pragma once
// Words between Windows-1251 and the encoding a spelling dictionary or a thesaurus names in its
// header ("UTF-8", "KOI8-R", "microsoft-cp1251", "ISO8859-1", ...). Windows-1251 and KOI8-R go
// by the built-in tables of their characters, any other encoding through Qt's converters.
#include <string>

// The word in the dictionary's encoding; false when the encoding is unknown or lacks a character
// of the word.
bool Cp1251ToDictionary(const std::string& word, const std::string& encoding, std::string& out);
// The dictionary's word in Windows-1251; false when the encoding is unknown or the word holds a
// character Windows-1251 cannot write.
bool DictionaryToCp1251(const std::string& word, const std::string& encoding, std::string& out);
