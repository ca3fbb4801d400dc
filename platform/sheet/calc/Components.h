#pragma once
// The strongly connected components of the formula graph (engine internal): the evaluation order,
// and the circles with the order their iteration computes their members in.
#include "platform/sheet/core/Workspace.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace zelvane::sheet::components {

// Tarjan's strongly connected components without recursion; components come out precedents
// first, which is the evaluation order. Block nodes go through it like formulas but are left out
// of the order; a component holding one is circular (a formula in the block reads the block).
template <class E, class T>
void FindComponents(std::vector<TFormulaCell>& formulas, std::int32_t nodes, E edgesOf, T target,
                    std::vector<std::int32_t>& order, std::vector<std::vector<std::int32_t>>& cycles) {
  const std::int32_t n = std::int32_t(formulas.size());
  std::vector<std::int32_t> index(std::size_t(nodes), -1), low(std::size_t(nodes), 0);
  std::vector<char> onStack(std::size_t(nodes), 0);
  std::vector<std::int32_t> stack;
  // A node being walked: its next edge, and whether it reads itself.
  struct TFrame {
    std::int32_t Node;
    decltype(edgesOf(0)) Edges;
    bool Self;
  };
  std::vector<TFrame> call;
  std::vector<std::int32_t> members, component;
  // The members of a circle in the order its iteration computes them: each after the members it
  // reads, but for the reads that close the circle (the walk's post-order inside the circle), so
  // that one round carries a change along the whole circle instead of one step of it.
  std::vector<std::int32_t> circleOf;
  std::int32_t circles = 0;
  auto orderCircle = [&](std::int32_t root, const std::vector<std::int32_t>& nodesOfCircle) {
    if (circleOf.empty()) circleOf.assign(std::size_t(nodes), -1);
    const std::int32_t mark = circles++;
    for (std::int32_t w : nodesOfCircle) circleOf[std::size_t(w)] = mark;
    std::vector<std::int32_t> ordered;
    std::vector<std::pair<std::int32_t, decltype(edgesOf(0))>> walk{{root, edgesOf(root)}};
    circleOf[std::size_t(root)] = -2; // seen
    while (!walk.empty()) {
      auto& [v, edges] = walk.back();
      if (edges.Edge < edges.End) {
        const std::int32_t w = target(v, edges);
        ++edges.Edge;
        if (circleOf[std::size_t(w)] == mark) {
          circleOf[std::size_t(w)] = -2;
          walk.push_back({w, edgesOf(w)});
        }
        continue;
      }
      if (v < n) ordered.push_back(v);
      walk.pop_back();
    }
    return ordered;
  };
  std::int32_t counter = 0;
  auto visit = [&](std::int32_t v) {
    index[v] = low[v] = counter++;
    stack.push_back(v);
    onStack[v] = 1;
    call.push_back({v, edgesOf(v), false});
  };
  order.reserve(std::size_t(n));
  for (std::int32_t root = 0; root < n; ++root) {
    if (!formulas[root].Formula || index[root] >= 0) continue;
    visit(root);
    while (!call.empty()) {
      TFrame& f = call.back();
      if (f.Edges.Edge < f.Edges.End) {
        const std::int32_t w = target(f.Node, f.Edges);
        ++f.Edges.Edge;
        if (index[w] < 0) {
          visit(w);
        } else if (onStack[w]) {
          low[f.Node] = std::min(low[f.Node], index[w]);
          f.Self = f.Self || w == f.Node;
        }
        continue;
      }
      const std::int32_t done = f.Node;
      const bool self = f.Self;
      call.pop_back();
      if (!call.empty()) low[call.back().Node] = std::min(low[call.back().Node], low[done]);
      if (low[done] != index[done]) continue;
      // done is the root of a component.
      members.clear();
      component.clear();
      while (true) {
        const std::int32_t w = stack.back();
        stack.pop_back();
        onStack[w] = 0;
        component.push_back(w);
        if (w < n) members.push_back(w);
        if (w == done) break;
      }
      if (members.empty()) continue; // a block node by itself
      if (component.size() > 1 || self) {
        for (std::int32_t m : members) formulas[m].Cycle = std::int32_t(cycles.size());
        cycles.push_back(orderCircle(done, component));
      }
      for (std::int32_t m : members) {
        formulas[m].Rank = std::uint32_t(order.size());
        order.push_back(m);
      }
    }
  }
}

} // namespace zelvane::sheet::components
