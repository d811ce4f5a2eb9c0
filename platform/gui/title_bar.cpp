// The skin's title bar and its buttons.
#include "gui/title_bar.h"

#include <QBuffer>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "gui/text_edge.h"
#include "gui/units.h"

namespace gui::detail {
namespace {

constexpr int kButtonSize = 30;
constexpr int kIconSize = 16;
constexpr int kMargin = 8;

QPixmap PixmapOf(std::span<const std::uint8_t> bytes) {
    QPixmap pixmap;
    if (!bytes.empty()) {
        pixmap.loadFromData(bytes.data(), static_cast<uint>(bytes.size()));
    }
    return pixmap;
}

// Every image of an icon file, so that each size can be drawn from its own image.
QIcon IconOf(std::span<const std::uint8_t> bytes) {
    QIcon icon;
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    for (int index = 0; index < std::max(reader.imageCount(), 1); ++index) {
        if (!reader.jumpToImage(index)) {
            break;
        }
        const QImage image = reader.read();
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

} // namespace

TitleButton::TitleButton(const SkinPictures& pictures, SkinPictures::Button button, QWidget* parent)
    : QAbstractButton(parent) {
    setFixedSize(kButtonSize, kButtonSize);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    ShowAs(pictures, button);
}

void TitleButton::ShowAs(const SkinPictures& pictures, SkinPictures::Button button) {
    for (int state = 0; state < SkinPictures::StateCount; ++state) {
        pictures_[static_cast<std::size_t>(state)] = PixmapOf(pictures.titleButtons[button][state]);
    }
    update();
}

void TitleButton::paintEvent(QPaintEvent* /*event*/) {
    const SkinPictures::State state = isDown() ? SkinPictures::Pressed
                                      : underMouse() ? SkinPictures::Hover
                                                     : SkinPictures::Normal;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), pictures_[state]);
}

void TitleButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    update();
}

void TitleButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    update();
}

TitleBar::TitleBar(const UnitDefinition& skin, QWidget* window)
    : QWidget(window), pictures_(skin.skin), icon_(IconOf(skin.skin.icon)), title_(ToQString(skin.text)),
      minimise_(new TitleButton(pictures_, SkinPictures::Minimise, this)),
      maximise_(new TitleButton(pictures_, SkinPictures::Maximise, this)),
      close_(new TitleButton(pictures_, SkinPictures::Close, this)) {
    setObjectName(QStringLiteral("titleBar"));
    minimise_->setObjectName(QStringLiteral("minimise"));
    maximise_->setObjectName(QStringLiteral("maximise"));
    close_->setObjectName(QStringLiteral("close"));
    setFont(UnitFont(skin.font));
    setGeometry(0, 0, window->width(), kHeight);
    connect(minimise_, &QAbstractButton::clicked, window, &QWidget::showMinimized);
    connect(maximise_, &QAbstractButton::clicked, window,
            [window] { window->isMaximized() ? window->showNormal() : window->showMaximized(); });
    connect(close_, &QAbstractButton::clicked, window, &QWidget::close);
}

QString TitleBar::DrawnTitle(const QString& title) {
    QString drawn = title;
    drawn.remove(QLatin1Char('\r'));
    drawn.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return drawn.trimmed();
}

void TitleBar::WindowStateChanged() {
    maximise_->ShowAs(pictures_, window()->isMaximized() ? SkinPictures::Restore : SkinPictures::Maximise);
}

void TitleBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int iconTop = (height() - kIconSize) / 2;
    if (!icon_.isNull()) {
        icon_.paint(&painter, QRect(kMargin, iconTop, kIconSize, kIconSize));
    }
    const int textLeft = kMargin + kIconSize + 6;
    const QRect textArea(textLeft, 0, minimise_->x() - textLeft - kMargin, height());
    painter.setPen(QColor(0x1f, 0x2d, 0x3d));
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, DrawnTitle(title_));
}

void TitleBar::resizeEvent(QResizeEvent* /*event*/) {
    const int top = (height() - kButtonSize) / 2;
    close_->move(width() - kButtonSize, top);
    maximise_->move(width() - 2 * kButtonSize, top);
    minimise_->move(width() - 3 * kButtonSize, top);
}

// The window manager moves the window when it can; without one the bar moves it itself.
void TitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || window()->isMaximized()) {
        return;
    }
    QWindow* handle = window()->windowHandle();
    if (handle != nullptr && handle->startSystemMove()) {
        return;
    }
    dragging_ = true;
    dragOffset_ = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        window()->move(event->globalPosition().toPoint() - dragOffset_);
    }
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
    }
}

} // namespace gui::detail
