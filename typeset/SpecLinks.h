#pragma once
// The clickable links of the page viewer. At the end of a typesetting run every link drawn on a
// shown page gets one link object, a QObject named "RefLink" + its index owned by the viewer
// image; it paints its text into the viewer image and, when clicked, scrolls the viewer to a
// bookmark or a page, or hands a web or mail address to the desktop's opener.
//
// The viewer works on its own copy of the run's screen values (page count, page size, scale, the
// link lists and the bookmarks), taken when the run ends: a printer or PDF pass that reuses the
// run's lists in printer units afterwards leaves the viewer's links and page turning as they were.
#include <QColor>
#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "foundation/StringList.h"

// The screen values of the last run as the viewer uses them.
struct SpecScreenValues {
  int PageCount = 0;         // pages of the document
  int PageWidth = 0;         // viewer pixels
  int PageHeight = 0;        // viewer pixels
  int ScreenPageHeight = 0;  // height of one page area of the viewer image
  int LineHeight = 0;        // viewer pixels of a line of the document's body text
  long double ScaleX = 1;
  long double ScaleY = 1;
  // Per link: target, area (image pixels, edges inclusive) and display data
  // (text%width%height%"font"%size%style; empty for a link on a page not drawn).
  TStringList Targets, Left, Right, Top, Bottom, Info;
  TStringList Bookmarks;     // name%y%page
  // The page anchors among them ("Page#" + page + "%0%" + image place): the page field turns by
  // them, also after the viewer closed and gave up its links and bookmarks.
  TStringList PageAnchors;
};
SpecScreenValues& SpecScreen();
// Takes the run's values (SpecValues.h, SpecRunState.h) into the viewer's copy.
void CaptureSpecScreenValues();
// The viewer closed: its links and bookmarks are gone until the next run.
void ClearSpecScreenLinks();
// After an output pass: the run's link lists and bookmarks hold the screen values again, so what
// reads them next (another output, the zoom window) finds them as the run left them.
void RestoreSpecScreenLinkLists();

// What a click on a link does.
struct SpecLinkAction {
  enum What { None, Scroll, Open } Kind = None;
  int ScrollTop = 0;   // the viewer's vertical scroll position (Scroll)
  std::string Url;     // the address for the opener (Open)
};
// The action of a link target: "bmark:" anywhere in it scrolls to the bookmark named by the text
// after its first six characters (nothing when no bookmark has that name or its entry is not
// numeric); a page number of the document scrolls to that page. Both find the page where the
// viewer image shows it (the page anchors of the drawing pass) and do nothing when it is not
// shown. An address beginning "http:", "https:" or "mailto:" is opened; anything else does
// nothing.
SpecLinkAction SpecLinkClickAction(const std::string& url);
// The scroll position of the viewer's page field for page n (1-based, within the document): the
// top of the page's area where the viewer image shows it, as links to pages go there; -1 when
// the page is not shown.
int SpecPageScrollTop(int page);
// The page (1-based, within the document) whose area holds a vertical scroll position; below the
// last area, the last page shown.
int SpecPageAtScrollTop(int top);
// The nearest page after (step 1) or before (step -1) page that the image shows; 0 when none.
int SpecShownPageNear(int page, int step);

// Where a click leads: the viewer scrolls (its scroll bar's value) and the desktop opens an
// address (QDesktopServices::openUrl in the program; tests record the call). Unset: nothing.
extern std::function<void(int top)> SpecScrollViewer;
extern std::function<bool(const std::string& url)> SpecOpenLinkTarget;

// One link of the viewer image.
class TLink : public QObject {
  Q_OBJECT
 public:
  // Create: the link at index of the screen lists, owned by owner; the three colours blue.
  TLink(QObject* owner, int index);

  int Index = 0;
  std::string URL;
  std::string Text;  // the display text
  QColor LinkColor, ALinkColor, VLinkColor;
  int LinkWidth = 0, LinkHeight = 0;

  // Target and display text read again from the screen lists (a press and a release do so).
  void Load();
  // Fills the link's area of the viewer image with the info background and writes the display
  // text in LinkColor, in the font of the display data, tabs expanded and words wrapped.
  void Paint();
  // The click action (SpecLinkClickAction) carried out through the slots above.
  void Click();
};

// The viewer image that owns the link objects (the viewer sets it when it is created; unset, a
// run makes no link objects).
extern QObject* SpecLinkPageImage;
// The link being tested or painted, and the link object last pressed or released.
extern int SpecLinkIndex;
extern TLink* SpecCurrentLink;

// The link object named "RefLink" + index of the owner; null when there is none.
TLink* FindSpecLink(QObject* owner, int index);
// The end of a run: the owner's old link objects destroyed, one object for every link with
// display data, each painted once.
void CreateSpecLinkObjects(QObject* owner);
// The viewer closing: every "RefLink" + n of the owner destroyed.
void DestroySpecLinkObjects(QObject* owner);

// The links whose area holds the point, in list order, the scan stopping at the first link
// without display data; SpecLinkIndex is left at the last index scanned (-1 when there are no
// links).
std::vector<int> SpecLinksAt(int x, int y);
