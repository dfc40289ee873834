#pragma once
// A parsed HTML page and the walks over its tree. A page can nest its elements as deep as it
// likes, so nothing here follows the tree on the call stack: the walks keep a stack of their own,
// and the parsed tree is freed block by block rather than by the parser's own freeing, which
// follows the tree. The parser keeps no list of its errors (with one it copies the open elements
// for each element a page leaves unclosed, which grows with the square of the depth).
#include <gumbo.h>

#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

class THtmlTree {
 public:
  explicit THtmlTree(const std::string& utf8Html) {
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &Allocate;
    options.deallocator = &Deallocate;
    options.userdata = &blocks_;
    options.max_errors = 0;
    output_ = gumbo_parse_with_options(&options, utf8Html.data(), utf8Html.size());
  }
  ~THtmlTree() {
    for (void* p : blocks_) std::free(p);
  }
  THtmlTree(const THtmlTree&) = delete;
  THtmlTree& operator=(const THtmlTree&) = delete;

  // The root element (html); null when the page could not be parsed.
  const GumboNode* Root() const { return output_ ? output_->root : nullptr; }

 private:
  static void* Allocate(void* userdata, size_t size) {
    void* p = std::malloc(size);
    if (p) static_cast<std::unordered_set<void*>*>(userdata)->insert(p);
    return p;
  }
  static void Deallocate(void* userdata, void* p) {
    if (p && static_cast<std::unordered_set<void*>*>(userdata)->erase(p)) std::free(p);
  }

  std::unordered_set<void*> blocks_;
  GumboOutput* output_ = nullptr;
};

// The children of an element, a template or the document; null for any other node.
inline const GumboVector* HtmlChildren(const GumboNode* node) {
  if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) return &node->v.element.children;
  if (node->type == GUMBO_NODE_DOCUMENT) return &node->v.document.children;
  return nullptr;
}

// Walks the nodes from node down in document order: enter(node) before its children, which
// are walked only when it returns true, and then leave(node) after them.
template <class Enter, class Leave>
void WalkHtmlNodes(const GumboNode* node, const Enter& enter, const Leave& leave) {
  struct Frame {
    const GumboNode* node;
    unsigned next;
  };
  std::vector<Frame> open;
  if (node && enter(node)) open.push_back({node, 0});
  while (!open.empty()) {
    const GumboNode* top = open.back().node;
    const GumboVector* kids = HtmlChildren(top);
    if (kids && open.back().next < kids->length) {
      const auto* child = static_cast<const GumboNode*>(kids->data[open.back().next++]);
      if (enter(child)) open.push_back({child, 0});
    } else {
      open.pop_back();
      leave(top);
    }
  }
}

// Calls visit for every element (and template) from node down, in document order.
template <class F>
void ForEachElement(const GumboNode* node, const F& visit) {
  WalkHtmlNodes(
      node,
      [&](const GumboNode* n) {
        if (n->type != GUMBO_NODE_ELEMENT && n->type != GUMBO_NODE_TEMPLATE) return false;
        visit(n->v.element);
        return true;
      },
      [](const GumboNode*) {});
}
