#pragma once
// The one-pass reader of a text's code page held to the plain passes, for the tests that judge
// texts: the verdict of a text read by TCodePageReader, fed in pieces of random sizes, with every
// piece of its evidence (a byte above 127, what UTF-8 tells, the frames, the scores of the three
// readings whatever the frame) and the verdict the same as the plain passes give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include "foundation/CodeTables.h"

// The text's first bytes in hexadecimal, for a failure's message.
inline std::string HexOf(const std::string& bytes) {
  std::string hex;
  for (size_t i = 0; i < bytes.size() && i < 160; ++i) {
    char b[4];
    std::snprintf(b, sizeof b, "%02X ", static_cast<unsigned char>(bytes[i]));
    hex += b;
  }
  return hex + (bytes.size() > 160 ? "... (" + std::to_string(bytes.size()) + " bytes)" : "");
}

inline bool NearScore(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a)); }

inline void ExpectSameEvidence(const TCodePageReader& reader, const std::string& bytes) {
  SCOPED_TRACE(HexOf(bytes));
  EXPECT_EQ(reader.EightBit(),
            std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 128; }));
  const TUtf8Evidence plain = Utf8Evidence(bytes), read = reader.Utf8();
  EXPECT_EQ(read.Sequences, plain.Sequences);
  EXPECT_EQ(read.Stretches, plain.Stretches);
  EXPECT_EQ(read.CutAtEnd, plain.CutAtEnd);
  EXPECT_EQ(read.RussianSeen, plain.RussianSeen);
  EXPECT_EQ(read.Usual, plain.Usual);
  EXPECT_EQ(read.RussianWords, plain.RussianWords);
  EXPECT_EQ(read.Bom, plain.Bom);
  EXPECT_EQ(read.AmongAscii, plain.AmongAscii);
  const TFramedPages framed = FindFramedPages(bytes);
  EXPECT_EQ(reader.Framed().Dos, framed.Dos);
  EXPECT_EQ(reader.Framed().Koi, framed.Koi);
  EXPECT_EQ(reader.Framed().KoiRule, framed.KoiRule);
  for (int framedIn : {CodePageWin, CodePageDos, CodePageKoi}) {
    const TCodePageScores a = ScoreCodePages(bytes, framedIn), b = reader.Scores(framedIn);
    EXPECT_TRUE(NearScore(a.Win, b.Win) && NearScore(a.Dos, b.Dos) && NearScore(a.Koi, b.Koi))
        << framedIn << ": " << a.Win << " " << a.Dos << " " << a.Koi << " / " << b.Win << " " << b.Dos << " " << b.Koi;
    EXPECT_EQ(a.Letters, b.Letters) << framedIn;
    EXPECT_EQ(a.Verdict, b.Verdict) << framedIn;
  }
}

// The verdict on a text by the reader, fed whole or in pieces of 1 to 100 bytes; every eighth text
// (and each one when all is true) held to the plain passes.
inline int DetectHeldToPlain(const std::string& bytes, bool all = false) {
  static std::mt19937 pieces{20261217};
  static unsigned texts = 0;
  TCodePageReader reader;
  const bool whole = std::uniform_int_distribution<int>(0, 3)(pieces) == 0;
  for (size_t at = 0; at < bytes.size();) {
    const size_t n = whole ? bytes.size() : std::uniform_int_distribution<size_t>(1, 100)(pieces);
    reader.Add(std::string_view(bytes).substr(at, n));
    at += n;
  }
  const int verdict = reader.Verdict();
  if (!all && texts++ % 8 != 0) return verdict;
  ExpectSameEvidence(reader, bytes);
  EXPECT_EQ(verdict, DetectCodePageOfTextPlain(bytes)) << HexOf(bytes);
  return verdict;
}
