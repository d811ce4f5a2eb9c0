// A window built from its definition, with its units; when the definition holds the control
// kit's skin (WindowEx) the window is frameless and the skin draws its picture and title bar.
#pragma once

#include <QPixmap>
#include <QWidget>

#include <map>

#include "platform/gui/runtime_state.h"

namespace gui::detail {

class TitleBar;

class FormWindow : public QWidget, public Unit {
public:
    explicit FormWindow(const WindowDefinition& definition);
    ~FormWindow() override;

    WindowId Id() const { return id_; }
    Unit* FindUnit(UnitId unit);
    QWidget* FindUnitWidget(UnitId unit);

    // The skin's properties (11: its picture).
    PropertyValue ReadProperty(std::int32_t property) const override;
    void WriteProperty(std::int32_t property, const PropertyValue& value) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateUnit(const UnitDefinition& unit);
    QPixmap FittedPicture() const;

    WindowId id_;
    UnitId skinId_ = 0;
    std::map<UnitId, std::pair<Unit*, QWidget*>> units_;
    TitleBar* titleBar_ = nullptr;
    core::ByteArray picture_;
    // Only the picture as drawn at the window's present size is kept; a new size decodes
    // the picture's bytes again.
    QPixmap fittedBackground_;
    QSize fittedSize_;
};

} // namespace gui::detail
