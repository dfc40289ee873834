/*
 * Finds the desktop's program for a document and builds the arguments to start it with.
 * FindAssociatedProgram collects the XDG folders, and FindAssociatedProgramIn gets the document's
 * type from Qt and asks a DesktopDatabase for that type, then for its aliases and ancestors. The
 * first usable application wins, and ParseDesktopExec turns its Exec value into the command, into
 * which AssociatedArgv later puts the document. The desktop files are read anew at each lookup, so
 * a changed association counts at once. AssociationLookup is the one replaceable piece of shared
 * state.
 */
#include "lists/Associations.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/DesktopAdapters.h"
#include "foundation/FileUtils.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"

namespace fs = std::filesystem;

std::function<TAssociation(const std::string&, const std::string&)> AssociationLookup = FindAssociatedProgram;
// It has to stand below AssociationLookup: objects of one source file are initialized in order, so
// the lookup is already set when it is passed here.
const TKeptStartState kKeptForTests(AssociationLookup);

namespace {

// An XDG folder variable, or its default below the home folder.
fs::path XdgHome(const char* var, const char* underHome) {
  // An empty variable counts as unset. Without HOME as well, the folder is taken below "/", for
  // example "/.config".
  const char* v = std::getenv(var);
  if (v && *v) return fs::path(v);
  const char* home = std::getenv("HOME");
  return fs::path(home ? home : "/") / underHome;
}

// Empty pieces are skipped, so "/a::/b" gives /a and /b.
std::vector<fs::path> XdgDirs(const char* var, const char* def) {
  const char* v = std::getenv(var);
  std::stringstream list(v && *v ? v : def);
  std::vector<fs::path> dirs;
  std::string d;
  while (std::getline(list, d, ':'))
    if (!d.empty()) dirs.emplace_back(d);
  return dirs;
}

// The groups of an ini-like desktop file: group name -> key -> value (values as written).
using Groups = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;

// Groups and keys keep the file's order, repeated ones included. A file that cannot be opened
// gives no groups, and entries before the first group header are dropped.
Groups ReadGroups(const fs::path& file) {
  Groups groups;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    if (t.front() == '[' && t.back() == ']') {
      groups.push_back({t.substr(1, t.size() - 2), {}});
      continue;
    }
    // The line is cut at its first "=", so "Exec=env A=1 prog" keeps "env A=1 prog" as its value.
    const size_t eq = t.find('=');
    if (eq == std::string::npos || groups.empty()) continue;
    groups.back().second.push_back({Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))});
  }
  return groups;
}

// The first match wins, and a group that appears twice is searched in both places. A missing key
// and an empty value both come back as an empty string.
std::string GroupValue(const Groups& groups, const std::string& group, const std::string& key) {
  for (const auto& [name, entries] : groups)
    if (name == group)
      for (const auto& [k, v] : entries)
        if (k == key) return v;
  return {};
}

std::vector<std::string> SplitIds(const std::string& value) {
  std::vector<std::string> ids;
  std::stringstream list(value);
  std::string id;
  while (std::getline(list, id, ';'))
    if (!Trim(id).empty()) ids.push_back(Trim(id));
  return ids;
}

// The value with the desktop format's string escapes read: \s \n \t \r \\ (any other backslash
// stays for the Exec quoting).
std::string UnescapeValue(const std::string& v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    const char n = i + 1 < v.size() ? v[i + 1] : '\0';
    // strchr also finds the closing zero of its string, so a backslash at the very end would pass
    // as a known escape; the test for n below keeps it as it is.
    const char* known = v[i] == '\\' ? std::strchr("sntr\\", n) : nullptr;
    if (!known || n == '\0') {
      out += v[i];
      continue;
    }
    out += n == 's' ? ' ' : n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : '\\';
    // Stepping over the second character keeps it from being read again: two backslashes and an
    // "n" give one backslash and an "n", not a line break.
    ++i;
  }
  return out;
}

// The association lists are read once, in the constructor, and kept in their order of precedence.
// The caches and desktop entries are read when a type is asked for.
class DesktopDatabase {
 public:
  explicit DesktopDatabase(const TDesktopDirs& dirs) : appDirs_(dirs.AppDirs) {
    for (const fs::path& f : dirs.ListFiles) lists_.push_back(ReadGroups(f));
  }

  // The command of the first installed application for the type, or false.
  bool DefaultFor(const std::string& mime, TAssociation& result) const {
    // The group is the outer loop, so a default in the last list still comes before an added
    // association in the first.
    for (const char* group : {"Default Applications", "Added Associations"})
      for (const Groups& g : lists_)
        for (const std::string& id : SplitIds(GroupValue(g, group, mime)))
          if (Installed(id, result)) return true;
    for (const fs::path& a : appDirs_)
      for (const std::string& id : SplitIds(GroupValue(ReadGroups(a / "mimeinfo.cache"), "MIME Cache", mime)))
        if (Installed(id, result)) return true;
    return false;
  }

 private:
  // The first folder that holds the entry decides. A hidden entry, or one whose TryExec program is
  // not found, ends the search with false, so an entry in the user's folder can switch off the
  // system's entry of the same name. The caller then tries the next id.
  bool Installed(const std::string& id, TAssociation& result) const {
    for (const fs::path& a : appDirs_) {
      std::error_code ec;
      if (!fs::is_regular_file(a / id, ec)) continue;
      const Groups entry = ReadGroups(a / id);
      if (GroupValue(entry, "Desktop Entry", "Hidden") == "true") return false;
      const std::string tryExec = UnescapeValue(GroupValue(entry, "Desktop Entry", "TryExec"));
      std::string tryExec1251;
      if (!tryExec.empty() &&
          (!Utf8ToCp1251(tryExec, tryExec1251) || FindProgramOnPath(tryExec1251).empty()))
        return false;
      return ParseDesktopExec(GroupValue(entry, "Desktop Entry", "Exec"), result);
    }
    return false;
  }

  std::vector<fs::path> appDirs_;
  std::vector<Groups> lists_;
};

}  // namespace

// The order of both lists is the precedence. With the defaults the application folders are
// ~/.local/share/applications, /usr/local/share/applications and /usr/share/applications.
TDesktopDirs DesktopDirsFromEnvironment() {
  const fs::path configHome = XdgHome("XDG_CONFIG_HOME", ".config");
  const fs::path dataHome = XdgHome("XDG_DATA_HOME", ".local/share");
  const std::vector<fs::path> configDirs = XdgDirs("XDG_CONFIG_DIRS", "/etc/xdg");
  const std::vector<fs::path> dataDirs = XdgDirs("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
  TDesktopDirs dirs;
  dirs.AppDirs.push_back(dataHome / "applications");
  for (const fs::path& d : dataDirs) dirs.AppDirs.push_back(d / "applications");

  // The desktop's own lists come before the common ones in each folder.
  std::vector<std::string> names;
  const char* current = std::getenv("XDG_CURRENT_DESKTOP");
  std::stringstream desktops(current ? current : "");
  std::string d;
  while (std::getline(desktops, d, ':')) {
    // The list files have lower-case names: "ubuntu:GNOME" gives ubuntu-mimeapps.list and
    // gnome-mimeapps.list, followed by the common mimeapps.list.
    for (char& c : d)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (!d.empty()) names.push_back(d + "-mimeapps.list");
  }
  names.push_back("mimeapps.list");
  auto addLists = [&](const fs::path& folder) {
    for (const std::string& n : names) dirs.ListFiles.push_back(folder / n);
  };
  addLists(configHome);
  for (const fs::path& c : configDirs) addLists(c);
  for (const fs::path& a : dirs.AppDirs) addLists(a);
  for (const fs::path& a : dirs.AppDirs) dirs.ListFiles.push_back(a / "defaults.list");
  return dirs;
}

// Three passes: the value's escapes are undone, the text is split into args with the place of the
// document noted, and the arguments are converted. "prog --open %U --new" gives the three
// arguments prog, --open and --new with FileArg 2. On false, result is unchanged, so a lookup can
// go on to the next application with it.
bool ParseDesktopExec(const std::string& exec, TAssociation& result) {
  // This comes before the quotes are read, as the format escapes twice: "a\\$b" in the file
  // becomes "a\$b" here and a$b once unquoted.
  const std::string text = UnescapeValue(exec);
  std::vector<std::string> args;
  int fileArg = -1;
  std::string cur;
  bool inArg = false, quoted = false, code = false;
  auto finish = [&] {
    if (!inArg) return;
    if (code) {  // a standalone field code
      // The first document code sets the place, and later ones change nothing. Other standalone
      // codes, such as %i, leave no argument.
      if ((cur == "%f" || cur == "%F" || cur == "%u" || cur == "%U") && fileArg < 0)
        fileArg = static_cast<int>(args.size());
    } else {
      args.push_back(cur);
    }
    cur.clear();
    inArg = code = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < text.size()) {
        cur += text[++i];
      } else {
        cur += c;
      }
    } else if (c == '"') {
      // An opening quote begins an argument by itself, so a pair of quotes with nothing between
      // them still gives an empty argument.
      quoted = inArg = true;
    } else if (c == ' ' || c == '\t') {
      finish();
    } else if (c == '%' && i + 1 < text.size()) {
      const char n = text[++i];
      if (n == '%') {
        // A code stands alone when no argument has begun and a blank or the end follows. Inside
        // other text it is dropped and sets no place: "--file=%f" leaves "--file=".
        cur += '%';
      } else if (!inArg && (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\t')) {
        cur = std::string("%") + n;
        code = true;
      }
      inArg = true;
    } else {
      cur += c;
      inArg = true;
    }
  }
  finish();
  // A field code alone makes no argument of its own; an argument that came out empty only by
  // dropping its codes is left out too.
  std::vector<std::string> command;
  int place = -1;
  // The loop takes one step past the last argument because a code at the end has fileArg equal to
  // args.size(): "prog %f" has one argument and fileArg 1, and gets place 1.
  for (size_t i = 0; i <= args.size(); ++i) {
    if (static_cast<int>(i) == fileArg) place = static_cast<int>(command.size());
    if (i == args.size()) break;
    std::string a;
    if (!Utf8ToCp1251(args[i], a)) return false;
    command.push_back(a);
  }
  if (command.empty()) return false;
  result.Command = std::move(command);
  result.FileArg = place;
  result.Code = AssociationFound;
  return true;
}

// With the command prog --new, FileArg 1, the extra argument -x and the document d the result is:
// prog -x d --new. FileArg must not exceed the command's size, which holds for what
// ParseDesktopExec returns.
std::vector<std::string> AssociatedArgv(const TAssociation& a, const std::vector<std::string>& extra,
                                        const std::string& document) {
  std::vector<std::string> argv;
  const size_t at = a.FileArg < 0 ? a.Command.size() : static_cast<size_t>(a.FileArg);
  argv.insert(argv.end(), a.Command.begin(), a.Command.begin() + static_cast<std::ptrdiff_t>(at));
  argv.insert(argv.end(), extra.begin(), extra.end());
  argv.push_back(document);
  argv.insert(argv.end(), a.Command.begin() + static_cast<std::ptrdiff_t>(at), a.Command.end());
  return argv;
}

TAssociation FindAssociatedProgram(const std::string& document, const std::string& baseDir) {
  return FindAssociatedProgramIn(DesktopDirsFromEnvironment(), document, baseDir);
}

TAssociation FindAssociatedProgramIn(const TDesktopDirs& dirs, const std::string& document, const std::string& baseDir) {
  TAssociation result;
  fs::path path = ToFsPath(document);
  if (path.is_relative() && !baseDir.empty()) path = ToFsPath(AddBackslash(baseDir)) / path;
  std::error_code ec;
  // The empty name needs its own test: joined to baseDir it would name the folder itself, which
  // exists.
  if (document.empty() || !fs::exists(path, ec)) {
    result.Code = 2;
    return result;
  }
  QMimeDatabase db;
  const QMimeType type = db.mimeTypeForFile(QString::fromUtf8(path.string()));
  // The order goes from the exact type to the more general ones, so a C source without a program
  // of its own can still open in the one for text/plain.
  QStringList kinds{type.name()};
  kinds += type.aliases();
  kinds += type.allAncestors();
  const DesktopDatabase desktop(dirs);
  for (const QString& k : kinds)
    if (desktop.DefaultFor(k.toStdString(), result)) return result;
  result.Code = 31;
  return result;
}
