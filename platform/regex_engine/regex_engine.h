// The regular-expression engine class, reached through the COM layer by its ProgID.
// Engine: IgnoreCase, Multiline, Global, Pattern; Execute(subject) gives a match collection
// (Count, Item from 0) of matches (Value, FirstIndex in UTF-16 units, SubMatches with Count and
// Item); Replace(subject, replacement) understands $1..$99, $&, $`, $' and $$.
#pragma once

#include <cstddef>

namespace regex_engine {

/// The most matches one Execute collects: its scan stops once the collection holds this many,
/// and the collection is that long. Far above any real answer's links, low enough that the
/// densest answer a body can carry costs a press little time and memory. Replace collects
/// nothing and is not bounded.
inline constexpr std::size_t kMostMatches = 1'000'000;

/// Registers the engine class under com::kRegExpProgId, replacing what stood there. The
/// runtime calls it at start; a test that creates the engine by its ProgID calls it first.
void RegisterEngineClass();

} // namespace regex_engine
