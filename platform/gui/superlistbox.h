// The control kit's multi-column list: a table model over GBK cells and a flat tree view
// whose current row follows the kit's rules (left press on a row, selection by command;
// the right button never moves it).
#pragma once

#include <QAbstractTableModel>
#include <QTreeView>

#include <memory>
#include <vector>

#include "platform/gui/control_kit.h"
#include "platform/gui/runtime_state.h"

namespace gui::detail {

// Rows appended by the kit are stored at once but told to the view in one insertion: on the
// next turn of the event loop, or earlier when anything asks the model for its rows, selects a
// row or the view handles an event. One insertion per row would cost the view far more than
// the row itself.
class ListModel : public QAbstractTableModel {
public:
    struct Column {
        core::Text title;
        std::int32_t width = 0;
        ColumnOptions options;
    };

    /// Every row, the ones not yet told to the view included (they are told first).
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    /// Gives the 0-based place where the column went.
    int InsertColumn(int place, Column column);
    const Column& ColumnAt(int place) const { return columns_[static_cast<std::size_t>(place)]; }
    /// Gives the new row's 0-based place.
    int AppendRow();
    void RemoveAllRows();
    /// The rows the kit's commands work on, told to the view or not.
    int StoredRows() const { return storedRows_; }
    /// Tells the view of every row appended since it last heard.
    void AnnounceRows();
    const core::Text& Cell(int row, int column) const;
    void SetCell(int row, int column, core::Text text);

private:
    std::vector<Column> columns_;
    core::Text& CellAt(std::size_t place) { return cellBlocks_[place / kCellsPerBlock][place % kCellsPerBlock]; }
    const core::Text& CellAt(std::size_t place) const {
        return cellBlocks_[place / kCellsPerBlock][place % kCellsPerBlock];
    }

    // Row-major, one cell per column for every stored row, in blocks that never move: a list
    // grown row by row to 100,000 rows neither copies its cells nor touches fresh memory twice.
    static constexpr std::size_t kCellsPerBlock = 2048; // 80 KiB: below the size malloc maps by itself
    std::vector<std::unique_ptr<core::Text[]>> cellBlocks_;
    int storedRows_ = 0;
    int announcedRows_ = 0;  // what the view has been told
    bool announcing_ = false; // inside an insertion or reset the view is being told of
    bool announceQueued_ = false;
};

class SuperlistboxEx : public QTreeView, public Unit {
public:
    SuperlistboxEx(WindowId window, const UnitDefinition& definition, QWidget* parent);

    PropertyValue ReadProperty(std::int32_t property) const override;
    void WriteProperty(std::int32_t property, const PropertyValue& value) override;

    ListModel& Model() { return model_; }
    const ListModel& Model() const { return model_; }
    std::int32_t InsertColumn(std::int32_t position, std::int32_t width, const core::Text& title, ColumnOptions options);
    /// 1-based current row, 0 for none.
    std::int32_t CurrentRow() const;
    void SelectRow(std::int32_t row, bool selected);
    void Refresh();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    ListModel model_;
    WindowId window_;
    UnitId id_;
    std::int32_t setting24_ = 0;
    int rightPressedRow_ = -1;
};

} // namespace gui::detail
