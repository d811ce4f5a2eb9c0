// The answers that are cheap to send and dear to handle (a million real-looking links, the
// densest answer at the body limit, one link of 40 MB, ...): one press of "提取" for each, each
// in a process of its own, so that its peak resident memory is its own.
#pragma once

#include <QPushButton>

#include <string_view>

#include "tests/fixtures/link_test_service.h"

namespace bench_shapes {

/// The benchmark program runs as the child for one shape when given "--shape=NAME".
inline constexpr std::string_view kShapeOption = "--shape=";

/// The child's work: answers with the shape, presses the button once, clicks the list's first
/// row, and presses once more against an ordinary answer. Prints one line for the parent and
/// gives the process's exit code: 0 when the window showed what the shape should give and the
/// second press listed its rows.
int PressOneShape(std::string_view shape, fixtures::LinkTestService& service, QPushButton* extractButton);

/// Registers one benchmark per shape, "HostileShape/NAME", each running a child of this program.
void RegisterShapeBenchmarks();

} // namespace bench_shapes
