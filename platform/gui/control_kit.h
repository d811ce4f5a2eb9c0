// The control kit's commands on its multi-column list, addressed like its properties by window
// and unit. Rows and columns count from 1; every text is GBK and the list keeps its own copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

#include "platform/core/text.h"
#include "platform/gui/runtime.h"

namespace gui {

/// A column's options 5 to 22 by number; a number left out counts as 0 or empty. The list
/// keeps them as given.
using ColumnOptions = std::map<std::int32_t, PropertyValue>;

/// The most bytes of a cell that the list hands to drawing, for its rows and their tooltips: a
/// column shows far fewer characters, and laying text out costs time in proportion to its length.
/// The part drawn ends before a double-byte character that would not fit whole; the cell itself
/// keeps its whole text.
inline constexpr std::size_t kListDrawnBytes = 1024;

/// Inserts a column with `title` and `width` pixels at `position` (appended when beyond the
/// last column). Gives the column's number, 0 when the unit is not a list.
std::int32_t exui_charulie_SuperlistboxEx(WindowId window, UnitId list, std::int32_t position, std::int32_t width,
                                          const core::Text& title, const ColumnOptions& options = {});

/// Redraws the list with its present columns and rows.
void exui_shuaxin_SuperlistboxEx(WindowId window, UnitId list, std::optional<std::int32_t> argument = std::nullopt);

/// Deletes every row; the list then has no current row.
void exui_shanchuquanbu_SuperlistboxEx(WindowId window, UnitId list);

/// Appends an empty row; gives its number (the row count after it), 0 when the unit is not a list.
std::int32_t exui_jiaruxiangmu_SuperlistboxEx(WindowId window, UnitId list);

/// Sets a cell's text, which the list takes over (a text passed by name is copied first); a row
/// or column out of range changes nothing.
void exui_zhiwenben_SuperlistboxEx(WindowId window, UnitId list, std::int32_t row, std::int32_t column,
                                   core::Text text);

/// A copy of a cell's text. Row 0 gives the column's title; a row beyond the last, or a column
/// out of range, gives the empty text.
core::Text exui_quwenben_SuperlistboxEx(WindowId window, UnitId list, std::int32_t row, std::int32_t column);

/// Selecting a row in range makes it the current row; deselecting the current row leaves none.
/// A row out of range changes nothing.
void exui_zhixuanzhong_SuperlistboxEx(WindowId window, UnitId list, std::int32_t row, bool selected);

} // namespace gui
