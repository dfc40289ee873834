// A stand-in translation library for the tests: the answer is "<to|from>" and the text upper-
// cased (Latin and Cyrillic Windows-1251 letters), with "&" and "<" sent back escaped as a web
// service sends them and the blank after a comma as the character 160.
#include <string>

extern "C" __attribute__((visibility("default"))) const char* translate(const char* text, const char* to,
                                                                        const char* from, int zero) {
  static std::string answer;
  answer = std::string("<") + to + "|" + from + (zero == 0 ? ">" : "!>");
  for (const char* p = text; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '&') {
      answer += "\\u0026";
      continue;
    }
    if (c == '<') {
      answer += "\\u003c";
      continue;
    }
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
    if (c >= 0xE0) c = static_cast<unsigned char>(c - 32);
    answer += static_cast<char>(c);
    if (c == ',' && p[1] == ' ') {
      answer += static_cast<char>(160);
      ++p;
    }
  }
  return answer.c_str();
}
