#pragma once
// The print previews of the editor's text, drawn into the editor's pane picture in place of the
// text: one page large with a column of print parameters beside it (the one-page preview), a
// grid of page miniatures (the multi-page preview), and the page view, one page at screen
// resolution scrolled by rows. Every page comes from the text page routine (TextPrint.h), which
// keeps the start of every page, so a late page is drawn without laying out those before it.
//
// The preview keeps its own state record; the editor's record gives the view mode (6 preview,
// 7 page view), the colours and the horizontal offset of the pane.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <string>
#include <vector>

#include "editor/StrucRec.h"

struct TPreviewBar {
  int Position = 1, Minimum = 1, Maximum = 1, SmallChange = 1, LargeChange = 1;
};

struct TPreviewState {
  int PreviewPageHeight = 0, PreviewPageWidth = 0;  // the one-page rectangle
  int PreviewLeft = 0, PreviewTop = 10;
  QRect PreviewPageRect;
  // -1 until the miniature grid is laid out; then the number of its places.
  int PreviewSlotCount = -1;
  // The chosen mode: the miniature grid, else one page.
  bool MultiPage = false;
  int PreviewZoom = 30;  // miniature size in percent of the one-page rectangle
  int MiniatureWidth = 0, MiniatureHeight = 0;
  std::vector<QPoint> PreviewPagePositions;
  int PreviewFirstPage = 1;
  int PreviewShownCount = 0;
  // The grid and the page picture while one of its pages is in the page view.
  QImage SavedPaneBitmap, SavedPageBitmap;
  QRect ClickedMiniatureRect;
  int PrintCurrentPage = 1;
  int PageViewFirstLine = 1, PageViewLineCount = 1;
  int PageViewLineHeight = 16, PageViewCharWidth = 8;
  // What the page-turning actions and the scroll bars should show after the last drawing.
  bool PrevbEnabled = false, PrevfEnabled = false;
  TPreviewBar Vertical, Horizontal;
};
extern TPreviewState PreviewState;

// The editor's pane: its picture, font and panel size (the picture is twice the panel's width
// and its height less 16).
struct TPreviewPane {
  QImage* Image = nullptr;
  QFont Font;
  int LineHeight = 16;
  int PanelWidth = 0, PanelHeight = 0;
};

// Sizes the pane picture and the page picture, the bitmap resolutions and the one-page
// rectangle; the horizontal offset back to 0.
void PreparePreviewBitmaps(TStrucRec& rec, TPreviewPane& pane);
// The one-page preview of PrintCurrentPage.
void ShowPreviewOnePage(TStrucRec& rec, TPreviewPane& pane);
// The miniature grid from PreviewFirstPage (laid out anew while PreviewSlotCount is -1).
void ShowPreviewMultiPage(TStrucRec& rec, TPreviewPane& pane);
// The first row of the page view from the quarter of the page clicked at y; the scroll ranges.
void PreviewClickToLine(int y);
// PrintCurrentPage at screen resolution from row PageViewFirstLine.
void ShowPageView(TStrucRec& rec, TPreviewPane& pane);

// A click at (x, y) of the pane: in the preview on the page (or on a drawn miniature) it opens
// the page view; in the page view it returns to the preview. True when the view changed.
bool PreviewClickAt(TStrucRec& rec, TPreviewPane& pane, int x, int y);

// Whether (x, y) of the pane lies on the one-page rectangle or on a drawn miniature.
bool PreviewPageAt(int x, int y);

enum class PageViewKey { Home, End, PageUp, PageDown, Up, Down };
// A movement key of the page view: the first row moves, kept within the page. True when it moved.
bool MovePageView(PageViewKey key);

// The zoom field's text ("70%"): the compression percent before "%", clamped to 1..90, 70 when
// it has no digits; the result is the miniature size in percent (100 - compression).
int PreviewZoomOfText(const std::string& text);
// A page number typed for "Показать страницу ...": all digits, 1..pageCount. False otherwise.
bool ParsePreviewPage(const std::string& text, int pageCount, int& page);

// The preview's pictures freed (leaving the preview).
void FreePreviewBitmaps();
