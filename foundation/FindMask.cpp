#include "foundation/FindMask.h"

#include "foundation/CodeTables.h"

namespace {

// Plain wildcard match of lower-cased texts: "*" any run, "?" one character. The last "*"
// seen is retried one character further on, so the walk stays linear in practice.
bool Wild(const std::string& name, const std::string& mask) {
  size_t n = 0, m = 0, starM = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (starM != std::string::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

bool MatchesFindMask(const std::string& name, const std::string& mask) {
  if (mask == "*" || mask == "*.*" || mask == "?*.?*") return !name.empty();
  const std::string n = LowerCaseRu(name);
  const std::string m = LowerCaseRu(mask);
  if (m.size() >= 2 && m.compare(m.size() - 2, 2, ".*") == 0 && Wild(n, m.substr(0, m.size() - 2))) return true;
  if (!m.empty() && m.back() == '.' && (m.size() < 2 || m[m.size() - 2] != '.'))
    return n.find('.') == std::string::npos && Wild(n, m.substr(0, m.size() - 1));
  return Wild(n, m);
}
