// The kit's list commands, addressed by window and unit.
#include "platform/gui/control_kit.h"

#include <utility>

#include "platform/gui/superlistbox.h"

namespace gui {
namespace {

// The dynamic_cast gives null both for a unit that does not exist and for a unit of another kind,
// so every command below treats the two cases alike.
detail::SuperlistboxEx* FindList(WindowId window, UnitId list) {
    return dynamic_cast<detail::SuperlistboxEx*>(detail::FindUnit(window, list));
}

} // namespace

std::int32_t exui_charulie_SuperlistboxEx(WindowId window, UnitId list, std::int32_t position, std::int32_t width,
                                          const core::Text& title, const ColumnOptions& options) {
    detail::SuperlistboxEx* view = FindList(window, list);
    return view ? view->InsertColumn(position, width, title, options) : 0;
}

void exui_shuaxin_SuperlistboxEx(WindowId window, UnitId list, std::optional<std::int32_t> /*argument*/) {
    if (detail::SuperlistboxEx* view = FindList(window, list)) {
        view->Refresh();
    }
}

void exui_shanchuquanbu_SuperlistboxEx(WindowId window, UnitId list) {
    if (detail::SuperlistboxEx* view = FindList(window, list)) {
        view->Model().RemoveAllRows();
    }
}

std::int32_t exui_jiaruxiangmu_SuperlistboxEx(WindowId window, UnitId list) {
    detail::SuperlistboxEx* view = FindList(window, list);
    // The model's result is zero-based and the kit counts from 1, so the +1 converts it; for
    // example, appending to a list of 3 rows gives 3 from the model and 4 to the caller.
    return view ? view->Model().AppendRow() + 1 : 0;
}

void exui_zhiwenben_SuperlistboxEx(WindowId window, UnitId list, std::int32_t row, std::int32_t column,
                                   core::Text text) {
    detail::SuperlistboxEx* view = FindList(window, list);
    if (view == nullptr) {
        return;
    }
    detail::ListModel& model = view->Model();
    // Only rows already stored and existing columns pass; the kit's one-based numbers then become
    // the model's zero-based ones, so row 1, column 2 is cell (0, 1).
    if (row >= 1 && row <= model.StoredRows() && column >= 1 && column <= model.columnCount()) {
        model.SetCell(row - 1, column - 1, std::move(text));
    }
}

core::Text exui_quwenben_SuperlistboxEx(WindowId window, UnitId list, std::int32_t row, std::int32_t column) {
    const detail::SuperlistboxEx* view = FindList(window, list);
    if (view == nullptr) {
        return {};
    }
    const detail::ListModel& model = view->Model();
    // Unlike the setter, row 0 passes this check because it stands for the column's title.
    if (column < 1 || column > model.columnCount() || row < 0 || row > model.StoredRows()) {
        return core::Text::Empty();
    }
    if (row == 0) {
        return model.ColumnAt(column - 1).title;
    }
    const core::Text& cell = model.Cell(row - 1, column - 1);
    // A cell never set is missing, and the caller gets the empty text instead.
    return cell.IsMissing() ? core::Text::Empty() : cell;
}

void exui_zhixuanzhong_SuperlistboxEx(WindowId window, UnitId list, std::int32_t row, bool selected) {
    if (detail::SuperlistboxEx* view = FindList(window, list)) {
        view->SelectRow(row, selected);
    }
}

} // namespace gui
