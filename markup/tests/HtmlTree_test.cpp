// Parsed HTML pages nested far deeper than a call stack could follow: the web page's tables and
// the symbol pages are read on a thread with a small stack, as a hostile page would exhaust a
// larger one (former fault: every walk over the tree, and the freeing of the tree, recursed).
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

#include "markup/HtmlTree.h"
#include "markup/SymbolPages.h"
#include "markup/WebTables.h"

namespace {

constexpr int kDepth = 20000;
constexpr size_t kStack = 256 * 1024;

// Runs work on a thread of kStack bytes of stack; false when the thread could not be made.
bool OnSmallStack(const std::function<void()>& work) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kStack);
  pthread_t thread;
  auto* job = new std::function<void()>(work);
  const int made = pthread_create(
      &thread, &attr,
      [](void* p) -> void* {
        auto* f = static_cast<std::function<void()>*>(p);
        (*f)();
        delete f;
        return nullptr;
      },
      job);
  pthread_attr_destroy(&attr);
  if (made != 0) {
    delete job;
    return false;
  }
  pthread_join(thread, nullptr);
  return true;
}

std::string Nested(const std::string& open, const std::string& close, const std::string& inner) {
  std::string s;
  for (int k = 0; k < kDepth; ++k) s += open;
  s += inner;
  for (int k = 0; k < kDepth; ++k) s += close;
  return s;
}

TEST(HtmlTree, DeeplyNestedPagesAreReadWithoutTheCallStack) {
  TWebPage web;
  TShownPage symbols;
  const std::string table = "<html><body><table><tr><td>" + Nested("<div>", "</div>", "deep <b>cell</b>") +
                            "</td><td>two</td></tr></table></body></html>";
  const std::string anchors = "<html><body><a href=\"#x\" id=\"s\">" + Nested("<span>", "</span>", "&amp;x") +
                              "</a>" + Nested("<p>", "</p>", "<a>y</a>") + "</body></html>";
  ASSERT_TRUE(OnSmallStack([&] {
    web = ParseWebPage(table);
    symbols = PreparePage(anchors, nullptr);
  }));
  ASSERT_EQ(web.Tables.size(), 1u);
  ASSERT_EQ(web.Tables[0].Rows.size(), 1u);
  EXPECT_EQ(web.Tables[0].Rows[0], (std::vector<std::string>{"deep cell", "two"}));
  ASSERT_EQ(symbols.Links.size(), 2u);
  EXPECT_EQ(symbols.Links[0].Code.toStdString(), "&x");
  EXPECT_EQ(symbols.Links[0].Id.toStdString(), "s");
  EXPECT_EQ(symbols.Links[1].Code.toStdString(), "y");
  EXPECT_NE(symbols.Html.find("<a href=\"symbol:0\""), std::string::npos);
}

// The walk visits the nodes in document order, entering before and leaving after the children.
TEST(HtmlTree, WalkOrder) {
  const THtmlTree tree("<p>a<b>b</b><i>c<u>d</u></i>e</p>");
  std::string trace;
  WalkHtmlNodes(
      tree.Root(),
      [&](const GumboNode* n) {
        if (n->type == GUMBO_NODE_TEXT) trace += n->v.text.text;
        if (n->type != GUMBO_NODE_ELEMENT) return false;
        trace += std::string("<") + gumbo_normalized_tagname(n->v.element.tag) + ">";
        return true;
      },
      [&](const GumboNode* n) { trace += std::string("</") + gumbo_normalized_tagname(n->v.element.tag) + ">"; });
  EXPECT_EQ(trace, "<html><head></head><body><p>a<b>b</b><i>c<u>d</u></i>e</p></body></html>");
  std::string elements;
  ForEachElement(tree.Root(), [&](const GumboElement& e) { elements += gumbo_normalized_tagname(e.tag) + std::string(" "); });
  EXPECT_EQ(elements, "html head body p b i u ");
}

}  // namespace
