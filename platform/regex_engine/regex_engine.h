// The regular-expression engine class, reached through the COM layer by its ProgID.
// Engine: IgnoreCase, Multiline, Global, Pattern; Execute(subject) gives a match collection
// (Count, Item from 0) of matches (Value, FirstIndex in UTF-16 units, SubMatches with Count and
// Item); Replace(subject, replacement) understands $1..$99, $&, $`, $' and $$.
#pragma once

namespace regex_engine {

/// Registers the engine class under com::kRegExpProgId, replacing what stood there. The
/// runtime calls it at start; a test that creates the engine by its ProgID calls it first.
void RegisterEngineClass();

} // namespace regex_engine
