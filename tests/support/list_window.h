// Window-test helpers shared by the runtime's, the program's and the hostile tests: the rows of
// a window's list as the control kit gives them back, where a row stands on screen, its current
// row, a unit's text, and a driver for the pop-up menu that a click opens.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/control_kit.h"
#include "platform/gui/runtime.h"
#include "tests/support/loaded_window.h"

namespace test_support {

/// One row of a list as the control kit gives it back: number cell, link cell (GBK bytes).
using Row = std::pair<std::string, std::string>;

/// The rows numbered from 1 that `links` should give.
inline std::vector<Row> NumberedRows(const std::vector<std::string>& links) {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < links.size(); ++i) {
        rows.emplace_back(std::to_string(i + 1), links[i]);
    }
    return rows;
}

/// The list `List` of the loaded window `Window`, read and clicked as the tests do; a fixture
/// derives from it to name its list once. Rows count from 1.
template <gui::WindowId Window, gui::UnitId List>
class ListHelpers : protected WindowHelpers<Window> {
protected:
    static QTreeView* ListView() { return WindowHelpers<Window>::template UnitWidget<QTreeView>(List); }

    /// The kit's current row; 0 for none.
    static std::int32_t CurrentRow() { return gui::ReadUnitInteger(Window, List, gui::kPropertyCurrentRow); }

    /// The centre of the row's second cell, in the viewport's coordinates.
    static QPoint RowCentre(int row) {
        const QTreeView* list = ListView();
        return list->visualRect(list->model()->index(row - 1, 1)).center();
    }

    static void LeftPress(int row) { QTest::mousePress(ListView()->viewport(), Qt::LeftButton, {}, RowCentre(row)); }

    /// Presses and releases the right button over the row; a pop-up it opens runs to its end inside.
    static void RightClickRow(int row) {
        QTest::mousePress(ListView()->viewport(), Qt::RightButton, {}, RowCentre(row));
        QTest::mouseRelease(ListView()->viewport(), Qt::RightButton, {}, RowCentre(row));
    }

    static int RowCount() { return ListView()->model()->rowCount(); }

    /// A cell as the control kit gives it back (GBK bytes).
    static std::string Cell(int row, std::int32_t column) {
        return std::string(gui::exui_quwenben_SuperlistboxEx(Window, List, row, column).Bytes());
    }

    static Row RowAt(std::int32_t row) { return {Cell(row, 1), Cell(row, 2)}; }

    static std::vector<Row> Rows() {
        std::vector<Row> rows;
        for (int row = 1; row <= RowCount(); ++row) {
            rows.push_back(RowAt(row));
        }
        return rows;
    }

    /// A label's text, or an edit box's content (GBK bytes).
    static std::string UnitText(gui::UnitId unit) {
        return std::string(gui::ReadUnitText(Window, unit, gui::kPropertyText).Bytes());
    }
};

/// Acts on the pop-up menu once it is open, and notes what it looked like. Arm it right before
/// whatever opens the pop-up: the pop-up's own event loop runs the action. A pop-up that does
/// not open leaves `opened` false, and the armed action goes with the driver.
class PopupDriver {
public:
    explicit PopupDriver(std::function<void(QMenu&)> action) : act_(std::move(action)) {}

    void Arm() {
        QTimer::singleShot(0, &armed_, [this] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                return;
            }
            opened = true;
            position = menu->pos();
            for (const QAction* action : menu->actions()) {
                texts << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
            }
            act_(*menu);
        });
    }

    bool opened = false;
    /// The items' texts, a disabled one marked " (disabled)".
    QStringList texts;
    QPoint position;

private:
    std::function<void(QMenu&)> act_;
    QObject armed_; // the armed timer's context: it ends with the driver
};

/// Notes a label's text, and the clipboard's, the first time the label shows any text: a
/// notice is caught inside its wait however slowly the steps before it ran.
class NoticeSampler {
public:
    explicit NoticeSampler(const QLabel& label) {
        QObject::connect(&timer_, &QTimer::timeout, [this, &label] {
            if (!label.text().isEmpty()) {
                notice = label.text();
                clipboard = QGuiApplication::clipboard()->text();
                timer_.stop();
            }
        });
        timer_.start(20);
    }

    QString notice;
    QString clipboard;

private:
    QTimer timer_;
};

/// Chooses the pop-up's first item with the keyboard; the choice is delivered once it has closed.
inline void ChooseFirstItem(QMenu& menu) {
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Return);
}

} // namespace test_support
