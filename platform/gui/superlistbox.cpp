// The control kit's multi-column list: its model of GBK cells and its view.
#include "platform/gui/superlistbox.h"

#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/gui/text_edge.h"
#include "platform/gui/units.h"

namespace gui::detail {
namespace {

// The first bytes of a cell, at most kListDrawnBytes, ending on a character boundary: the walk
// steps over a lead byte and its trail together, as the conversion to Unicode pairs them.
std::string_view DrawnBytes(std::string_view cell) {
    if (cell.size() <= kListDrawnBytes) {
        return cell;
    }
    std::size_t end = 0;
    for (;;) {
        const std::size_t step = core::IsGbkLeadByte(static_cast<unsigned char>(cell[end])) ? 2 : 1;
        if (end + step > kListDrawnBytes) {
            return cell.substr(0, end);
        }
        end += step;
    }
}

} // namespace

int ListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    if (!announcing_ && announcedRows_ != storedRows_) {
        // Whoever asks sees every row, and the view is told of them before it can be asked.
        // The model itself is never const: only this interface method is.
        const_cast<ListModel*>(this)->AnnounceRows();
    }
    return announcedRows_;
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    // Only a bounded prefix of the cell is converted and drawn, however long the cell is.
    return ToQString(DrawnBytes(Cell(index.row(), index.column()).Bytes()));
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) {
        return {};
    }
    return ToQString(ColumnAt(section).title);
}

int ListModel::InsertColumn(int place, Column column) {
    AnnounceRows();
    const int columns = columnCount();
    place = std::clamp(place, 0, columns);
    beginInsertColumns({}, place, place);
    columns_.insert(columns_.begin() + place, std::move(column));
    if (storedRows_ > 0) {
        // Each row gains a missing cell at the column's place; rows are rebuilt from the last
        // cell backwards, so every cell moves only to a place no unmoved cell still needs.
        const std::size_t rows = static_cast<std::size_t>(storedRows_);
        const std::size_t before = static_cast<std::size_t>(columns);
        const std::size_t after = columns_.size();
        while (cellBlocks_.size() * kCellsPerBlock < rows * after) {
            cellBlocks_.push_back(std::make_unique<core::Text[]>(kCellsPerBlock));
        }
        const std::size_t inserted = static_cast<std::size_t>(place);
        for (std::size_t row = rows; row-- > 0;) {
            for (std::size_t columnNumber = after; columnNumber-- > 0;) {
                core::Text moved;
                if (columnNumber != inserted) {
                    const std::size_t from = columnNumber > inserted ? columnNumber - 1 : columnNumber;
                    moved = std::move(CellAt(row * before + from));
                }
                CellAt(row * after + columnNumber) = std::move(moved);
            }
        }
    }
    endInsertColumns();
    return place;
}

int ListModel::AppendRow() {
    const std::size_t cells = (static_cast<std::size_t>(storedRows_) + 1) * columns_.size();
    while (cellBlocks_.size() * kCellsPerBlock < cells) {
        cellBlocks_.push_back(std::make_unique<core::Text[]>(kCellsPerBlock));
    }
    if (!announceQueued_) {
        announceQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                announceQueued_ = false;
                AnnounceRows();
            },
            Qt::QueuedConnection);
    }
    return storedRows_++;
}

void ListModel::AnnounceRows() {
    if (announcing_ || announcedRows_ == storedRows_) {
        return;
    }
    announcing_ = true;
    beginInsertRows({}, announcedRows_, storedRows_ - 1);
    announcedRows_ = storedRows_;
    endInsertRows();
    announcing_ = false;
}

void ListModel::RemoveAllRows() {
    if (storedRows_ == 0) {
        return;
    }
    // Rows the view never heard of go without a word: it is not told of them in mid-reset.
    announcing_ = true;
    beginResetModel();
    cellBlocks_.clear();
    storedRows_ = 0;
    announcedRows_ = 0;
    endResetModel();
    announcing_ = false;
}

const core::Text& ListModel::Cell(int row, int column) const {
    return CellAt(static_cast<std::size_t>(row) * columns_.size() + static_cast<std::size_t>(column));
}

void ListModel::SetCell(int row, int column, core::Text text) {
    CellAt(static_cast<std::size_t>(row) * columns_.size() + static_cast<std::size_t>(column)) = std::move(text);
    // A row the view has not heard of yet is read when it hears of it.
    if (row < announcedRows_) {
        AnnounceRows();
        const QModelIndex cell = index(row, column);
        emit dataChanged(cell, cell, {Qt::DisplayRole});
    }
}

SuperlistboxEx::SuperlistboxEx(WindowId window, const UnitDefinition& definition, QWidget* parent)
    : QTreeView(parent), window_(window), id_(definition.id) {
    PlaceUnit(*this, definition);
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
    model_.AnnounceRows();
    scheduleDelayedItemsLayout();
    viewport()->update();
}

// Presses are handled here rather than by the view, so that only a left press on a row moves
// the current row, and a right click is told on release over the row it was pressed on. Other
// buttons do nothing to the list.
void SuperlistboxEx::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    event->accept();
    if (event->button() == Qt::RightButton) {
        rightPressedRow_ = index.isValid() ? index.row() : -1;
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (!index.isValid()) {
        return;
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    RaiseEvent(window_, id_, kListRowPressed, index.row() + 1, index.column() + 1);
}

void SuperlistboxEx::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::RightButton) {
        const int pressed = std::exchange(rightPressedRow_, -1);
        const QModelIndex index = indexAt(event->position().toPoint());
        if (pressed >= 0 && index.isValid() && index.row() == pressed) {
            RaiseEvent(window_, id_, kListRowRightClick, pressed + 1, 0);
        }
    }
}

// The second press of a double-click arrives only as this event; it is a press like any other.
void SuperlistboxEx::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

// Dragging with a button held does not move the selection.
void SuperlistboxEx::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

// Whatever the view is about to do (paint, lay out, take input), it does with every row.
bool SuperlistboxEx::event(QEvent* event) {
    model_.AnnounceRows();
    return QTreeView::event(event);
}

bool SuperlistboxEx::viewportEvent(QEvent* event) {
    model_.AnnounceRows();
    return QTreeView::viewportEvent(event);
}

// The view would make row 1 current on focus; the kit's list keeps no current row until told.
void SuperlistboxEx::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

} // namespace gui::detail
