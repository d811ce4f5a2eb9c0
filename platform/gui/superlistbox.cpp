// The multi-column list and the kit's commands on it.
#include "gui/superlistbox.h"

#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>

#include "gui/text_edge.h"
#include "gui/units.h"

namespace gui::detail {

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    return ToQString(Cell(index.row(), index.column()));
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) {
        return {};
    }
    return ToQString(ColumnAt(section).title);
}

int ListModel::InsertColumn(int place, Column column) {
    place = std::clamp(place, 0, columnCount());
    beginInsertColumns({}, place, place);
    columns_.insert(columns_.begin() + place, std::move(column));
    for (auto& row : rows_) {
        row.insert(row.begin() + place, core::Text());
    }
    endInsertColumns();
    return place;
}

int ListModel::AppendRow() {
    const int place = rowCount();
    beginInsertRows({}, place, place);
    rows_.emplace_back(columns_.size());
    endInsertRows();
    return place;
}

void ListModel::RemoveAllRows() {
    if (rows_.empty()) {
        return;
    }
    beginResetModel();
    rows_.clear();
    rows_.shrink_to_fit();
    endResetModel();
}

const core::Text& ListModel::Cell(int row, int column) const {
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void ListModel::SetCell(int row, int column, const core::Text& text) {
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

SuperlistboxEx::SuperlistboxEx(WindowId window, const UnitDefinition& definition, QWidget* parent)
    : QTreeView(parent), window_(window), id_(definition.id) {
    setObjectName(QStringLiteral("0x%1").arg(definition.id, 8, 16, QLatin1Char('0')));
    setGeometry(definition.left, definition.top, definition.width, definition.height);
    setFont(UnitFont(definition.font));
    setModel(&model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::NoContextMenu);
    setTextElideMode(Qt::ElideRight);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
}

PropertyValue SuperlistboxEx::ReadProperty(std::int32_t property) const {
    switch (property) {
    case kPropertyCurrentRow:
        return CurrentRow();
    case kPropertyListSetting24:
        return setting24_;
    default:
        return {};
    }
}

void SuperlistboxEx::WriteProperty(std::int32_t property, const PropertyValue& value) {
    const auto* number = std::get_if<std::int32_t>(&value);
    if (number == nullptr) {
        return;
    }
    if (property == kPropertyCurrentRow) {
        if (*number >= 1 && *number <= model_.rowCount()) {
            SelectRow(*number, true);
        } else {
            selectionModel()->clear();
        }
    } else if (property == kPropertyListSetting24) {
        setting24_ = *number;
    }
}

std::int32_t SuperlistboxEx::InsertColumn(std::int32_t position, std::int32_t width, const core::Text& title,
                                          ColumnOptions options) {
    const int place = model_.InsertColumn(position - 1, {title, width, std::move(options)});
    header()->resizeSection(place, std::max(width, 0));
    return place + 1;
}

std::int32_t SuperlistboxEx::CurrentRow() const {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !selectionModel()->isRowSelected(current.row(), {})) {
        return 0;
    }
    return current.row() + 1;
}

void SuperlistboxEx::SelectRow(std::int32_t row, bool selected) {
    if (row < 1 || row > model_.rowCount()) {
        return;
    }
    const QModelIndex index = model_.index(row - 1, 0);
    if (selected) {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        selectionModel()->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
}

void SuperlistboxEx::Refresh() {
    scheduleDelayedItemsLayout();
    viewport()->update();
}

// Presses are handled here rather than by the view, so that only a left press on a row moves
// the current row, and a right click is told on release over the row it was pressed on.
void SuperlistboxEx::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        rightPressedRow_ = index.isValid() ? index.row() : -1;
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QTreeView::mousePressEvent(event);
        return;
    }
    event->accept();
    setFocus(Qt::MouseFocusReason);
    if (!index.isValid()) {
        return;
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    RaiseEvent(window_, id_, kListRowPressed, index.row() + 1, index.column() + 1);
}

void SuperlistboxEx::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        const int pressed = std::exchange(rightPressedRow_, -1);
        const QModelIndex index = indexAt(event->position().toPoint());
        if (pressed >= 0 && index.isValid() && index.row() == pressed) {
            RaiseEvent(window_, id_, kListRowRightClick, pressed + 1, 0);
        }
        return;
    }
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

// The second press of a double-click arrives only as this event; it is a press like any other.
void SuperlistboxEx::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

// Dragging with a button held does not move the selection.
void SuperlistboxEx::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

// The view would make row 1 current on focus; the kit's list keeps no current row until told.
void SuperlistboxEx::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

} // namespace gui::detail
