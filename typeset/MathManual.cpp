/*
 * Splits the bytes of a manual into articles in one pass over the lines. Text lines gather in a
 * buffer until the next title or the end of the input closes the article; its text is then joined
 * and its examples checked. Reading from disk puts the path before the parser's message.
 */
#include "typeset/MathManual.h"

#include "foundation/FileIO.h"

std::string ManualFileName(const std::string& language) {
  return language == "RU" ? "_mathman.txt" : "_mathman_in.txt";
}

bool ParseManual(const std::string& bytes, std::vector<TArticle>& articles, std::string& problem) {
  articles.clear();
  problem.clear();
  int lineNo = 0;
  size_t at = 0;
  std::vector<std::string> text;  // lines of the article being read
  // Closes the last article, so it must run before the next one is pushed and once more after the
  // loop. Trailing empty lines are dropped and inner ones kept: "a", "", "b", "" joins to a, CR
  // LF, CR LF, b.
  const auto finish = [&]() -> bool {
    if (articles.empty()) return true;
    while (!text.empty() && text.back().empty()) text.pop_back();
    std::string joined;
    for (size_t k = 0; k < text.size(); ++k) joined += (k ? "\r\n" : "") + text[k];
    articles.back().Text = joined;
    text.clear();
    if (articles.back().Examples.empty()) {
      problem = "Статья без примеров: " + articles.back().Title;
      return false;
    }
    return true;
  };
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = end + 1;
    ++lineNo;
    if (line.compare(0, 3, "@@ ") == 0) {
      if (!finish()) return false;
      articles.push_back(TArticle{line.substr(3), {}, {}});
    } else if (articles.empty()) {
      if (line.empty()) continue;
      problem = "Текст до первой статьи, строка " + std::to_string(lineNo);
      return false;
    } else if (line.compare(0, 3, ">> ") == 0) {
      articles.back().Examples.push_back(line.substr(3));
    } else {
      text.push_back(line);
    }
  }
  if (!finish()) return false;
  if (articles.empty()) {
    problem = "В файле нет статей";
    return false;
  }
  return true;
}

bool ReadManual(const std::string& path, std::vector<TArticle>& articles, std::string& problem) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    articles.clear();
    problem = "Не найден файл справочника формул " + path;
    return false;
  }
  // After a parse failure articles still holds what was read up to that point; only an unreadable
  // file leaves it empty.
  if (!ParseManual(bytes, articles, problem)) {
    problem = path + ": " + problem;
    return false;
  }
  return true;
}
