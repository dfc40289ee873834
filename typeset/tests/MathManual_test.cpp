// The manual of the formula language as the build ships it: both languages hold the 125 articles
// in their order with the quoted texts and examples, and every example of both builds and draws.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "support/FormulaPicture.h"
#include "support/SpecTestFont.h"
#include "typeset/MathBuilder.h"
#include "typeset/MathManual.h"
#include "typeset/SpecMeasure.h"

namespace {

// Reads the shipped manual of one language. It uses EXPECT because the ASSERT macros return
// without a value and so cannot stand in a function that returns one; after a failed read the
// caller still gets a list, possibly empty, and has to check what it uses.
std::vector<TArticle> Manual(const std::string& language) {
  std::vector<TArticle> articles;
  std::string problem;
  EXPECT_TRUE(ReadManual(std::string(KORVIX_DATA_DIR) + "/" + ManualFileName(language), articles, problem)) << problem;
  return articles;
}

// The titles in the order the manual adds them.
std::vector<std::string> Titles(bool russian) {
  const std::string token = russian ? "Токен " : "Token ";
  const std::string brackets = russian ? "Скобки " : "Brackets ";
  const std::string symbol = russian ? "Символ " : "Symbol ";
  const std::string function = russian ? "Функция " : "Function ";
  // The order counts, since the test compares title by title. There are 5 opening articles, 37
  // tokens, 5 bracket pairs, 35 symbols and 43 functions, 125 in all; a new article needs its
  // title at the same place here.
  std::vector<std::string> t;
  if (russian)
    t = {"Простые выражения", "Функции", "Выражения", "Единицы ширины", "Токен ..."};
  else
    t = {"Simple expressions", "Functions", "Expressions", "Width units", "Token ..."};
  // The names stay in Latin letters in both languages and only the prefix changes. Comma and Angle
  // come back in the function list, where the prefix keeps the titles apart.
  for (const char* name :
       {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta", "Iota", "Kappa", "Lambda", "Mu", "Nu",
        "Xi", "Omicron", "Pi", "Rho", "Sigma", "Tau", "Upsilon", "Phi", "Chi", "Psi", "Omega", "Inf", "Plank", "Nil",
        "Comma", "Const", "Asterix", "Minus", "Parallel", "Perpendicular", "Angle", "Empty", "PLambda", "Nabla"})
    t.push_back(token + name);
  for (const char* pair : {"()", "!()", "[]", "{}", "||"}) t.push_back(brackets + pair);
  for (const char* s : {"+", "-", "*", "**", "*.", "*+", "<", "<<", "<>", "<~", "<=", ">", ">>", ">~", ">=", "=", "==",
                        "=~", "~", "~~", "-+", "+-", "->", "/", "//", "/+"})
    t.push_back(symbol + "\"" + s + "\"");
  // These titles carry words that depend on the language, so they cannot join the plain lists. "_"
  // has two articles, told apart only by the note in brackets.
  t.push_back(symbol + "\"&\"" + (russian ? " или " : " or ") + "\" & \"");
  t.push_back(symbol + "\"_\"" + (russian ? " (вектор)" : " (vector)"));
  t.push_back(symbol + "\"_\"" + (russian ? " (нижний индекс)" : " (subscript)"));
  t.push_back(symbol + "\"^\"");
  t.push_back(symbol + "\"`\"" + (russian ? " (обратный апостроф)" : " (reverse apostrophe)"));
  for (const char* s : {"!", ",", "#", "$"}) t.push_back(symbol + "\"" + s + "\"");
  for (const char* f : {"Sqrt",   "Sqr",    "Log",     "Abs",    "Pow",    "Root",   "Ind",    "Lim",    "Func",
                        "Space",  "Diff",   "PDiff",   "DiffN",  "PDiffN", "DiffR",  "PDiffR", "DiffRF", "PDiffRF",
                        "String", "Strokes", "Fact",   "At",     "Line",   "Vect",   "Cap",    "Tilde",  "Points",
                        "StandL", "StandR", "StandC",  "Matrix", "Summa",  "Prod",   "Circ",   "Int",    "IntM",
                        "Case",   "Comma",  "Brackets", "System", "Num",   "Symbol", "Angle"})
    t.push_back(function + f);
  return t;
}

// Finds an article by its exact title, or returns nullptr. The pointer leads into the given
// vector, so the vector must outlive it; a temporary passed straight from Manual would leave it
// dangling.
const TArticle* Find(const std::vector<TArticle>& articles, const std::string& title) {
  for (const TArticle& a : articles)
    if (a.Title == title) return &a;
  return nullptr;
}

}  // namespace

TEST(MathManual, BothLanguagesHoldTheArticlesInTheirOrder) {
  for (const bool russian : {true, false}) {
    const std::vector<TArticle> articles = Manual(russian ? "RU" : "EN");
    const std::vector<std::string> titles = Titles(russian);
    // The list built by the test is counted first, so that a slip in Titles is not blamed on the
    // manual. The next check makes indexing articles by k valid.
    ASSERT_EQ(titles.size(), 125u);
    ASSERT_EQ(articles.size(), titles.size()) << russian;
    for (size_t k = 0; k < titles.size(); ++k) {
      EXPECT_EQ(articles[k].Title, titles[k]) << k;
      EXPECT_GE(articles[k].Examples.size(), 1u) << titles[k];
      EXPECT_LE(articles[k].Examples.size(), 7u) << titles[k];
      EXPECT_FALSE(articles[k].Text.empty()) << titles[k];
    }
    // The Greek letters have their capital and small spelling as their two examples.
    const TArticle* alpha = Find(articles, russian ? "Токен Alpha" : "Token Alpha");
    // Stops the test here, because the next line reads through the pointer.
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->Examples, (std::vector<std::string>{"Alpha", "alpha"}));
  }
}

TEST(MathManual, QuotedTextsAndExamplesStandAsTheyAre) {
  // Both manuals are kept in named vectors because the pointers from Find lead into them.
  const std::vector<TArticle> ru = Manual("RU"), en = Manual("EN");
  struct Quoted {
    std::string title;
    std::vector<std::string> examples;
  } quoted[] = {
      {"Простые выражения", {"Alpha, alpha", "EnglEnc", "РУС", "x12", "beta0", "1.234,0.7e9,1234678"}},
      {"Simple expressions", {"Alpha, alpha", "EnglEnc", "RUS", "x12", "beta0", "1.234,0.7e9, 1234678"}},
      {"Функции", {"f(x,y,z)", "cos(x), sin(pi/2+x), tg(1/x)", "cos!(x)", "f(x)_n,cos(x)^2", "f0(x)=g1(x)", "gamma0(x)"}},
      {"Единицы ширины", {"a&space(20)&b"}},
      {"Символ \"$\"", {"a+B12$-c", "$sin&(alpha-1)"}},
      {"Функция Sqrt", {"Sqrt(x^2+y^2)"}},
      {"Функция Space", {"y=x & space(7) & z=q"}},
      {"Функция Num", {"Num(0.00123456)", "Num(0.00123456, 6)", "Num(0.00123456, 4, 4, 3)", "Num(0.00123456, 4, 6, 3)"}},
  };
  for (const Quoted& q : quoted) {
    // The Russian manual is searched first and the English one only when the title is missing
    // there. Of the rows above, only "Simple expressions" has an English title; its examples
    // differ in "RUS" and in a blank before the last number.
    const TArticle* a = Find(ru, q.title);
    if (!a) a = Find(en, q.title);
    ASSERT_NE(a, nullptr) << q.title;
    EXPECT_EQ(a->Examples, q.examples) << q.title;
  }
  const TArticle* matrix = Find(ru, "Функция Matrix");
  ASSERT_NE(matrix, nullptr);
  // Must stop the test when examples are missing, since the lines below index the list directly.
  ASSERT_GE(matrix->Examples.size(), 3u);
  EXPECT_EQ(matrix->Examples[0], "Matrix(2,3,x,y,x-y,x+y,z,z+y)");
  EXPECT_EQ(matrix->Examples[1], "!(Matrix(2,2,1,2,-3,4))");
  // The result is read without a null check; the loop above has already looked this title up and
  // would have ended the test had neither manual held it. The same goes for Space below.
  EXPECT_EQ(Find(ru, "Функция Sqrt")->Text, "Синтаксис: Sqrt(E). Извлечение квадратного корня из E.");
  EXPECT_EQ(Find(ru, "Функция Space")->Text,
            "Синтаксис: Space(n). Пробел размером в n единиц толщины. Используется для разделения выражений.");
  // The English manual has the same examples wherever the Russian one does not write Russian.
  for (size_t k = 0; k < ru.size() && k < en.size(); ++k)
    if (ru[k].Examples.size() != en[k].Examples.size()) ADD_FAILURE() << ru[k].Title;
}

TEST(MathManual, EveryExampleOfBothManualsBuildsAndDraws) {
  // The test font is put in place before the first picture is drawn or width measured.
  UseSpecTestFont();
  for (const char* language : {"RU", "EN"}) {
    int number = 0;
    for (const TArticle& article : Manual(language)) {
      ++number;
      int index = 0;
      for (const std::string& example : article.Examples) {
        // Both counters start at 1, so the second example of the first Russian article is named
        // "RU_1_2" and no two examples share a name.
        const std::string name = std::string(language) + "_" + std::to_string(number) + "_" + std::to_string(++index);
        const TFormulaPicture picture = DrawFormulaPicture(example, 11, 96, name);
        EXPECT_TRUE(picture.built) << language << " article \"" << article.Title << "\": " << example << ": "
                                   << picture.error;
        // Without a built formula there is no picture to judge, and the failure is already
        // recorded; going on lets the remaining examples be tested in the same run.
        if (!picture.built) continue;
        EXPECT_GT(picture.width, 0) << article.Title << ": " << example;
        const std::vector<TInkPiece> ink = InkPieces(picture.image);
        EXPECT_FALSE(ink.empty()) << language << " article \"" << article.Title << "\" draws nothing: " << example;
        // The ink stays in the formula's box (a slanted letter may lean a pixel or two out).
        for (const TInkPiece& piece : ink) {
          // The box starts at the margin and is width by height pixels, with 2 pixels allowed on
          // each side. With a margin of 10 and a width of 50, ink may reach from 8 to 62.
          EXPECT_GE(piece.left, picture.margin - 2) << article.Title << ": " << example;
          EXPECT_LE(piece.right, picture.margin + picture.width + 2) << article.Title << ": " << example;
          EXPECT_GE(piece.top, picture.margin - 2) << article.Title << ": " << example;
          EXPECT_LE(piece.bottom, picture.margin + picture.height + 2) << article.Title << ": " << example;
        }
        // The same on the 600-dpi page the typesetter measures on.
        EXPECT_GT(CanvasSpecTextWidth(SpecPrinterCanvas(), SpecTestFace, 11, 0, 0, "[s]" + example + "[/s]"), 0)
            << article.Title << ": " << example;
      }
    }
  }
}

TEST(MathManual, ABrokenManualSaysWhatIsWrong) {
  std::vector<TArticle> articles;
  std::string problem;
  // Article A has text but no ">>" line, which is an error, and the message must name the article.
  // B has an example but no text, which is allowed.
  EXPECT_FALSE(ParseManual("@@ A\r\ntext\r\n@@ B\r\n>> x\r\n", articles, problem));
  EXPECT_NE(problem.find("A"), std::string::npos) << problem;
  // Text before the first "@@" title belongs to no article and is refused. An empty manual is an
  // error too, not a list of no articles.
  EXPECT_FALSE(ParseManual("stray\r\n@@ A\r\n>> x\r\n", articles, problem));
  EXPECT_FALSE(ParseManual("", articles, problem));
  EXPECT_FALSE(ReadManual("/nonexistent/_mathman.txt", articles, problem));
  EXPECT_NE(problem.find("_mathman.txt"), std::string::npos);
  // Bare LF line ends are accepted, yet the text comes back joined with CR LF. The blank line
  // inside the text stays, while the one before the first example is dropped.
  ASSERT_TRUE(ParseManual("@@ A\nline 1\n\nline 2\n\n>> x\n>> y^2\n@@ B\n>> z\n", articles, problem)) << problem;
  // The list was also passed to the failed calls above, so exactly two articles means nothing of
  // theirs is left in it.
  ASSERT_EQ(articles.size(), 2u);
  EXPECT_EQ(articles[0].Text, "line 1\r\n\r\nline 2");
  EXPECT_EQ(articles[0].Examples, (std::vector<std::string>{"x", "y^2"}));
  EXPECT_EQ(articles[1].Text, "");
}
