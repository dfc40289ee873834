#pragma once
// The program's own help viewer. The help files the windows name ("Korvix.hlp", "Korvix_in.chm",
// ...) are HTML pages in the folder "help" of the program folder: the same base name with the
// ending ".html". Links inside the pages move within the help; web and mail links go to the
// desktop's default application.
#include <QWidget>
#include <string>

class QTextBrowser;

// The application's help file (program folder + "Korvix.hlp" or "Korvix_in.hlp", or the compiled
// help files the start menu sets).
extern std::string ApplicationHelpFile;

// The HTML page standing for a help file; empty when there is none. Looked up in the program
// folder's "help", then beside the executable.
std::string HelpPageFor(const std::string& helpFile);

class THelpViewer : public QWidget {
  Q_OBJECT
 public:
  explicit THelpViewer(QWidget* parent = nullptr);
  // Shows the page; false (and a message) when the page does not exist.
  bool OpenPage(const std::string& page);
  QTextBrowser* tbHelp = nullptr;
};

// Shows the help of a help file in the viewer (one viewer for the program); false when missing.
bool ShowHelp(const std::string& helpFile = ApplicationHelpFile);
// The viewer if it exists.
THelpViewer* HelpViewer();
