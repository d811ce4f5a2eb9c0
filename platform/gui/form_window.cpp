// A window and its units, built from the window's definition.
#include "platform/gui/form_window.h"

#include <QCloseEvent>
#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include "platform/gui/superlistbox.h"
#include "platform/gui/text_edge.h"
#include "platform/gui/title_bar.h"
#include "platform/gui/units.h"

namespace gui::detail {

FormWindow::FormWindow(const WindowDefinition& definition) : QWidget(nullptr), id_(definition.id) {
    NameAfterId(*this, definition.id);
    const auto skin = std::find_if(definition.units.begin(), definition.units.end(),
                                   [](const UnitDefinition& unit) { return unit.kind == UnitKind::WindowEx; });

    Qt::WindowFlags flags = Qt::Window;
    if (skin != definition.units.end()) {
        flags |= Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint;
    } else {
        flags |= Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        flags.setFlag(Qt::WindowSystemMenuHint, definition.systemMenu);
        flags.setFlag(Qt::WindowMinimizeButtonHint, definition.minimiseBox);
        flags.setFlag(Qt::WindowMaximizeButtonHint, definition.maximiseBox);
        setWindowTitle(ToQString(definition.caption));
    }
    flags.setFlag(Qt::WindowStaysOnTopHint, definition.alwaysOnTop);
    if (!definition.taskbarButton) {
        flags |= Qt::Tool;
    }
    setWindowFlags(flags);
    resize(definition.width, definition.height);
    // The skin takes the frame away, so only a frame of the platform's own can resize.
    if (!definition.resizable && skin == definition.units.end()) {
        setFixedSize(definition.width, definition.height);
    }

    for (const UnitDefinition& unit : definition.units) {
        CreateUnit(unit);
    }
    if (titleBar_ != nullptr) {
        titleBar_->raise();
    }
}

FormWindow::~FormWindow() = default;

void FormWindow::CreateUnit(const UnitDefinition& unit) {
    Unit* created = nullptr;
    QWidget* widget = nullptr;
    switch (unit.kind) {
    case UnitKind::WindowEx: {
        skinId_ = unit.id;
        titleBar_ = new TitleBar(unit, this);
        // The taskbar and the window manager know the window by the skin's title and icon.
        setWindowTitle(TitleBar::DrawnTitle(ToQString(unit.text)));
        setWindowIcon(titleBar_->Icon());
        created = this;
        widget = this;
        break;
    }
    case UnitKind::LabelEx: {
        auto* label = new LabelEx(unit, this);
        created = label;
        widget = label;
        break;
    }
    case UnitKind::EditboxEx: {
        auto* edit = new EditboxEx(unit, this);
        created = edit;
        widget = edit;
        break;
    }
    case UnitKind::ButtonEx: {
        auto* button = new ButtonEx(id_, unit, this);
        created = button;
        widget = button;
        break;
    }
    case UnitKind::SuperlistboxEx: {
        auto* list = new SuperlistboxEx(id_, unit, this);
        created = list;
        widget = list;
        break;
    }
    }
    units_[unit.id] = {created, widget};
}

Unit* FormWindow::FindUnit(UnitId unit) {
    const auto found = units_.find(unit);
    return found == units_.end() ? nullptr : found->second.first;
}

QWidget* FormWindow::FindUnitWidget(UnitId unit) {
    const auto found = units_.find(unit);
    return found == units_.end() ? nullptr : found->second.second;
}

PropertyValue FormWindow::ReadProperty(std::int32_t property) const {
    if (property == kPropertyPicture) {
        return picture_;
    }
    return {};
}

void FormWindow::WriteProperty(std::int32_t property, const PropertyValue& value) {
    const auto* bytes = std::get_if<core::ByteArray>(&value);
    if (property != kPropertyPicture || bytes == nullptr) {
        return;
    }
    picture_ = *bytes;
    // Decoded now rather than at the first paint: the decoder's buffers come and go before
    // the window's own memory (its backing store, its glyphs) is there, so the peak stays low.
    fittedBackground_ = FittedPicture();
    fittedSize_ = size();
    update();
}

// The picture covers the whole window: its middle part with the window's proportions,
// scaled to the window.
QPixmap FormWindow::FittedPicture() const {
    if (picture_.Size() == 0) {
        return {};
    }
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(picture_.Data()),
                                               static_cast<qsizetype>(picture_.Size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize whole = reader.size();
    if (!whole.isValid()) {
        return {};
    }
    // Decoding only the part that shows, at the size it shows, keeps the full picture out of memory.
    const QSize part = size().scaled(whole, Qt::KeepAspectRatio);
    reader.setClipRect(QRect(QPoint((whole.width() - part.width()) / 2, (whole.height() - part.height()) / 2), part));
    reader.setScaledSize(size());
    reader.setQuality(100);
    return QPixmap::fromImage(reader.read());
}

void FormWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (fittedSize_ != size()) {
        fittedBackground_ = FittedPicture();
        fittedSize_ = size();
    }
    if (fittedBackground_.isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.drawPixmap(0, 0, fittedBackground_);
}

void FormWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (titleBar_ != nullptr) {
        titleBar_->setGeometry(0, 0, width(), TitleBar::kHeight);
    }
}

// Close queries first; a window whose close was allowed is destroyed.
void FormWindow::closeEvent(QCloseEvent* event) {
    if (State().ending || !RaiseEvent(id_, id_, kWindowCloseRequested) || !RaiseEvent(id_, id_, kWindowCloseAllowed)) {
        event->ignore();
        return;
    }
    event->accept();
    WindowClosed(id_);
}

void FormWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && titleBar_ != nullptr) {
        titleBar_->WindowStateChanged();
    }
}

} // namespace gui::detail
