// The skin's title bar and its buttons.
#include "platform/gui/title_bar.h"

#include <QApplication>
#include <QBuffer>
#include <QIconEngine>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gui/text_edge.h"
#include "platform/gui/units.h"

namespace gui::detail {
namespace {

// Each title button is a square of this many pixels, and the buttons sit side by side at the bar's
// right edge.
constexpr int kButtonSize = 30;
constexpr int kIconSize = 16;
// The gap left of the icon and right of the title text.
constexpr int kMargin = 8;

// Empty bytes give a null pixmap without a decode attempt. Bytes that do not decode also leave the
// pixmap null.
QPixmap PixmapOf(std::span<const std::uint8_t> bytes) {
    QPixmap pixmap;
    if (!bytes.empty()) {
        pixmap.loadFromData(bytes.data(), static_cast<uint>(bytes.size()));
    }
    return pixmap;
}

// An image reader over bytes it does not copy.
class BytesReader {
public:
    // QByteArray::fromRawData does not copy, so the bytes must outlive the reader.
    explicit BytesReader(std::span<const std::uint8_t> bytes)
        : data_(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                        static_cast<qsizetype>(bytes.size()))),
          buffer_(&data_) {
        buffer_.open(QIODevice::ReadOnly);
        reader_.setDevice(&buffer_);
    }
    QImageReader& Reader() { return reader_; }

private:
    // The declaration order is needed: data_ is built before buffer_ points at it, and buffer_
    // before reader_ reads from it.
    QByteArray data_;
    QBuffer buffer_;
    QImageReader reader_;
};

// The images of an icon file, each decoded the first time a size it serves is asked for. The
// image that serves a size is the one a QIcon given every image would use: of the images at
// least as large, the smallest, or else the largest; of one size, the last in the file. The
// answers come from a QIcon of that image alone, so they are that QIcon's to the pixel.
class LazyIconEngine : public QIconEngine {
public:
    // Only headers are read here. Full decoding waits for Decode, except for formats whose size is
    // known only after decoding.
    explicit LazyIconEngine(std::span<const std::uint8_t> bytes) : file_(std::make_shared<File>()) {
        file_->bytes = bytes;
        if (bytes.empty()) {
            return;
        }
        BytesReader file(bytes);
        QImageReader& reader = file.Reader();
        // Some formats report no image count (0), so index 0 is still tried. A failed jump ends
        // the scan.
        for (int index = 0; index < std::max(reader.imageCount(), 1); ++index) {
            if (!reader.jumpToImage(index)) {
                break;
            }
            Image image{index, reader.size(), std::nullopt};
            if (!image.size.isValid()) { // a format that tells no size before decoding
                Decode(image);
            }
            // A later image of a size takes the earlier one's place, as in a QIcon.
            const auto same = std::find_if(file_->images.begin(), file_->images.end(),
                                           [&image](const Image& known) { return known.size == image.size; });
            if (same != file_->images.end()) {
                *same = std::move(image);
            } else {
                file_->images.push_back(std::move(image));
            }
        }
    }

    // The serving image's size, shrunk to fit inside the request with its aspect kept and never
    // enlarged. For example, 48x24 asked for 16x16 gives 16x8, and 16x16 asked for 32x32 stays
    // 16x16.
    QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        const Image* image = Serving(size);
        if (image == nullptr) {
            return {};
        }
        QSize actual = image->size;
        if (actual.width() > size.width() || actual.height() > size.height()) {
            actual.scale(size, Qt::KeepAspectRatio);
        }
        return actual;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const QIcon* icon = DecodedServing(size);
        return icon != nullptr ? icon->pixmap(size, 1.0, mode, state) : QPixmap();
    }

    // The image is chosen for device pixels. A 16x16 rect on a device with pixel ratio 2 is served
    // as 32x32.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const QPaintDevice* device = painter->device();
        const qreal ratio = device != nullptr ? device->devicePixelRatio() : qApp->devicePixelRatio();
        if (const QIcon* icon = DecodedServing(rect.size() * ratio)) {
            painter->drawPixmap(rect, icon->pixmap(rect.size(), ratio, mode, state));
        }
    }

    // The file has no separate mode or state images, so only Normal/Off lists sizes. Images not
    // yet decoded are listed with their header size, and images that failed to decode are left
    // out.
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (const Image& image : file_->images) {
                if (!image.decoded || !image.decoded->isNull()) {
                    sizes.push_back(image.size);
                }
            }
        }
        return sizes;
    }

    // The size asked for only affects which image serves. The engine is null just when it has no
    // image, or every image has failed to decode.
    bool isNull() override { return Serving(QSize(1, 1)) == nullptr; }

    // A QIcon owns its engine, and clones it when it detaches.
    QIconEngine* clone() const override { return new LazyIconEngine(*this); }

private:
    struct Image {
        int index = 0; // its place in the file
        QSize size;
        std::optional<QIcon> decoded; // this image alone; null when it does not decode
    };
    // Shared with the clones: each image is decoded once.
    struct File {
        std::span<const std::uint8_t> bytes;
        std::vector<Image> images;
    };

    // A successful decode replaces the header size with the real one. A failure stores a null
    // QIcon, which marks the image as absent from then on.
    void Decode(Image& image) const {
        BytesReader file(file_->bytes);
        QIcon icon;
        if (file.Reader().jumpToImage(image.index)) {
            const QImage decoded = file.Reader().read();
            if (!decoded.isNull()) {
                icon.addPixmap(QPixmap::fromImage(decoded));
                image.size = decoded.size();
            }
        }
        image.decoded = std::move(icon);
    }

    // An image that does not decode counts as absent, as in a QIcon that never got it.
    Image* Serving(const QSize& size) const {
        const auto area = [](const QSize& of) { return of.width() * of.height(); };
        Image* best = nullptr;
        for (Image& image : file_->images) {
            if (image.decoded && image.decoded->isNull()) {
                continue;
            }
            if (best != nullptr) {
                const int mine = area(image.size);
                const int theirs = area(best->size);
                const int smaller = std::min(mine, theirs);
                // Sizes are compared by area. For a 32x32 request (1024), 16x16 (256) against
                // 48x48 (2304) keeps 48x48, because the smaller area falls short and the larger
                // wins. A later 64x64 (4096) against 48x48 is skipped, because the smaller, 2304,
                // already covers the request. An equal area keeps the later image.
                if ((smaller >= area(size) ? smaller : std::max(mine, theirs)) != mine) {
                    continue;
                }
            }
            best = &image;
        }
        return best;
    }

    const QIcon* DecodedServing(const QSize& size) const {
        // Each pass decodes the current best. If it fails, it becomes absent and the next best is
        // tried. Each failure removes one image, so the loop ends.
        for (Image* image = Serving(size); image != nullptr; image = Serving(size)) {
            if (!image->decoded) {
                Decode(*image);
            }
            if (!image->decoded->isNull()) {
                return &*image->decoded;
            }
        }
        return nullptr;
    }

    // Clones share this, so an image decoded through one copy serves them all. The bytes are held
    // by span, not copied, so they must outlive the icon and every copy.
    std::shared_ptr<File> file_;
};

} // namespace

// Nothing is decoded until a size is painted or asked for as a pixmap.
QIcon LazyIconOf(std::span<const std::uint8_t> bytes) {
    return QIcon(new LazyIconEngine(bytes)); // the icon owns its engine
}

TitleButton::TitleButton(const SkinPictures& pictures, SkinPictures::Button button, QWidget* parent)
    : QAbstractButton(parent) {
    setFixedSize(kButtonSize, kButtonSize);
    // Clicking a title button never takes keyboard focus.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    ShowAs(pictures, button);
}

// Dropping the cached pictures makes the new button's pictures decode on their next paint.
void TitleButton::ShowAs(const SkinPictures& pictures, SkinPictures::Button button) {
    files_ = pictures.titleButtons[button];
    pictures_ = {};
    update();
}

// A state's picture is decoded once. A failed decode is cached as a null pixmap and is not
// retried.
const QPixmap& TitleButton::Picture(SkinPictures::State state) {
    std::optional<QPixmap>& picture = pictures_[state];
    if (!picture) {
        picture = PixmapOf(files_[state]);
    }
    return *picture;
}

void TitleButton::paintEvent(QPaintEvent* /*event*/) {
    // Pressed takes precedence over hover, and the picture is stretched over the whole 30x30
    // button.
    const SkinPictures::State state = isDown() ? SkinPictures::Pressed
                                      : underMouse() ? SkinPictures::Hover
                                                     : SkinPictures::Normal;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), Picture(state));
}

void TitleButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    // The drawn state depends on underMouse, so entering or leaving must repaint.
    update();
}

void TitleButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    update();
}

TitleBar::TitleBar(const UnitDefinition& skin, QWidget* window)
    : QWidget(window), pictures_(skin.skin), icon_(LazyIconOf(skin.skin.icon)), title_(ToQString(skin.text)),
      minimise_(new TitleButton(pictures_, SkinPictures::Minimise, this)),
      maximise_(new TitleButton(pictures_, SkinPictures::Maximise, this)),
      close_(new TitleButton(pictures_, SkinPictures::Close, this)) {
    setObjectName(QStringLiteral("titleBar"));
    minimise_->setObjectName(QStringLiteral("minimise"));
    maximise_->setObjectName(QStringLiteral("maximise"));
    close_->setObjectName(QStringLiteral("close"));
    setFont(UnitFont(skin.font));
    setGeometry(0, 0, window->width(), kHeight);
    // Using the window as context ties each connection's life to the window.
    connect(minimise_, &QAbstractButton::clicked, window, &QWidget::showMinimized);
    connect(maximise_, &QAbstractButton::clicked, window,
            [window] { window->isMaximized() ? window->showNormal() : window->showMaximized(); });
    connect(close_, &QAbstractButton::clicked, window, &QWidget::close);
}

// Line breaks cannot show on one line: "A\r\nB " is drawn as "A B".
QString TitleBar::DrawnTitle(const QString& title) {
    QString drawn = title;
    drawn.remove(QLatin1Char('\r'));
    drawn.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return drawn.trimmed();
}

void TitleBar::WindowStateChanged() {
    // While the window is maximised, the middle button shows the Restore picture. This holds only
    // if this method is called on each state change.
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
    // The title runs from 6 pixels right of the icon to a margin before the minimise button. With
    // minimise at x=310, the text spans 30 to 302, a width of 272.
    const QRect textArea(textLeft, 0, minimise_->x() - textLeft - kMargin, height());
    painter.setPen(QColor(0x1f, 0x2d, 0x3d));
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, DrawnTitle(title_));
}

void TitleBar::resizeEvent(QResizeEvent* /*event*/) {
    // With a bar width of 400, close goes to x=370, maximise to 340 and minimise to 310, all
    // centred vertically.
    const int top = (height() - kButtonSize) / 2;
    close_->move(width() - kButtonSize, top);
    maximise_->move(width() - 2 * kButtonSize, top);
    minimise_->move(width() - 3 * kButtonSize, top);
}

// The window manager moves the window when it can; without one the bar moves it itself.
void TitleBar::mousePressEvent(QMouseEvent* event) {
    // A maximised window is not dragged.
    if (event->button() != Qt::LeftButton || window()->isMaximized()) {
        return;
    }
    QWindow* handle = window()->windowHandle();
    // startSystemMove gives false where the platform cannot move the window, and only then does
    // the bar drag it.
    if (handle != nullptr && handle->startSystemMove()) {
        return;
    }
    dragging_ = true;
    // The offset from the frame's top-left keeps the grabbed point under the cursor, so the window
    // does not jump.
    dragOffset_ = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
    // Moves are followed only while the left button is still held.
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
