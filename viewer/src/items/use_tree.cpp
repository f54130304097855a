// A use tree read segment by segment; a group's trees each read with the
// prefix before it.
#include "items/use_tree.hpp"

namespace tolvane::viewer {
namespace {

// The leaves of the tree ts[begin, end) after `prefix` (a group's, with
// `rooted`), appended to `leaves`; false when it is no use tree.
bool read_tree(const TokenStream& ts, std::size_t begin, std::size_t end, bool rooted,
               const std::vector<std::string>& prefix, std::vector<UseLeaf>& leaves) {
  std::size_t k = begin;
  std::vector<std::string> path = prefix;
  if (is_punct(ts, k, ':') && is_punct(ts, k + 1, ':')) {
    if (!prefix.empty() || rooted) return false;  // `::` starts only the whole tree
    rooted = true;
    k += 2;
  }
  const auto leaf = [&](std::vector<std::string> to, std::string name) {
    leaves.push_back({rooted, std::move(to), std::move(name), &ts, begin, end, prefix.empty()});
  };
  while (k < end) {
    if (is_punct(ts, k, '*')) {
      if (k + 1 != end) return false;
      leaf(path, "*");
      return true;
    }
    if (const Group* group = group_at(ts, k)) {
      if (group->delimiter != Delimiter::Brace || k + 1 != end) return false;
      const TokenStream& inner = group->stream;
      for (const auto& [from, to] : comma_parts(inner, 0, inner.size(), Commas::All))
        if (from == to || !read_tree(inner, from, to, rooted, path, leaves)) return false;
      return true;
    }
    const Ident* segment = ident_at(ts, k);
    if (segment == nullptr) return false;
    ++k;
    // `self` last in a group names the group's prefix.
    const bool own = segment->text == "self" && k - 1 == begin && !prefix.empty();
    if (!own) path.push_back(segment->text);
    if (k == end) {
      leaf(path, path.back());
      return true;
    }
    if (is_ident(ts, k, "as")) {
      if (k + 2 != end || !is_ident(ts, k + 1)) return false;
      leaf(path, ident_at(ts, k + 1)->text);
      return true;
    }
    if (own || !is_punct(ts, k, ':') || !is_punct(ts, k + 1, ':') || k + 2 == end) return false;
    k += 2;
  }
  return false;
}

}  // namespace

std::optional<std::vector<UseLeaf>> use_leaves(const TokenStream& ts, std::size_t begin,
                                               std::size_t end) {
  std::vector<UseLeaf> leaves;
  if (begin >= end || !read_tree(ts, begin, end, false, {}, leaves)) return std::nullopt;
  return leaves;
}

}  // namespace tolvane::viewer
