// The yardstick for start-up: LinkWindow as one would write it directly with Qt Widgets. The
// same frameless 694x483 window, centred, its picture decoded and drawn the same way, and the
// same labels, edit boxes, button and two-column list at the same places in the same font;
// nothing of the program's own runtime.
#include <QApplication>
#include <QBuffer>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QWidget>

#include "resources/pictures.h"

namespace {

// Asks for "宋体" at 12 pixels; main maps that family and "SimSun" to AR PL UMing CN, so the name
// resolves on a machine without the font.
QFont Songti() {
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("宋体"));
    font.setPixelSize(12);
    return font;
}

// Returns the widget it was given, so a caller can place it and keep configuring it in one
// expression, as the list below does.
template <typename Widget>
Widget* Place(Widget* widget, int left, int top, int width, int height) {
    widget->setGeometry(left, top, width, height);
    widget->setFont(Songti());
    return widget;
}

// Plain-text format keeps the text from being read as rich text; the window, as parent, owns and
// deletes the label.
QLabel* Label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setText(text);
    return label;
}

class PlainWindow : public QWidget {
public:
    PlainWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowMinMaxButtonsHint) {
        resize(694, 483);
        Place(Label(QStringLiteral("百度网盘地址："), this), 16, 48, 96, 32);
        Place(new QLineEdit(this), 112, 48, 216, 32);
        Place(Label(QStringLiteral("密码："), this), 361, 49, 48, 32);
        Place(new QLineEdit(this), 424, 48, 96, 32);
        Place(new QPushButton(QStringLiteral("提取"), this), 544, 48, 128, 32);
        Place(Label(QString(), this), 16, 88, 320, 16);
        Place(Label(QString(), this), 592, 88, 88, 16);

        // Fixed columns of 70 and 615 pixels with the last section not stretching keep the two
        // columns at those widths whatever the list's width.
        auto* list = Place(new QTreeWidget(this), 0, 104, 696, 376);
        list->setRootIsDecorated(false);
        list->setItemsExpandable(false);
        list->setUniformRowHeights(true);
        list->setAllColumnsShowFocus(true);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setTextElideMode(Qt::ElideRight);
        list->header()->setStretchLastSection(false);
        list->header()->setSectionsMovable(false);
        list->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("直链")});
        list->setColumnWidth(0, 70);
        list->setColumnWidth(1, 615);

        // Must come after resize(694, 483): FittedPicture decodes at size(), so calling it earlier
        // would fit the picture to the widget's default size.
        background_ = FittedPicture();
    }

protected:
    // Only blits the pixmap prepared once in the constructor, so no paint scales the picture
    // again.
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.drawPixmap(0, 0, background_);
    }

private:
    // The middle part of the picture with the window's proportions, decoded at the window's size.
    QPixmap FittedPicture() const {
        const auto picture = resources::BackgroundPicture();
        QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(picture.data()),
                                                   static_cast<qsizetype>(picture.size()));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize whole = reader.size();
        // The largest rectangle of the window's 694:483 shape inside the picture; for a 1000x1000
        // picture this gives 1000x695, and the corner below is (0, 152).
        const QSize part = size().scaled(whole, Qt::KeepAspectRatio);
        const QPoint corner((whole.width() - part.width()) / 2, (whole.height() - part.height()) / 2);
        // The clip is in the picture's own coordinates and is applied before scaling, so only the
        // middle part is decoded and scaled to the window's size.
        reader.setClipRect(QRect(corner, part));
        reader.setScaledSize(size());
        reader.setQuality(100);
        return QPixmap::fromImage(reader.read());
    }

    QPixmap background_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Substitutions are set before the window is built, so every widget's font resolves through
    // them.
    const QStringList songti{QStringLiteral("AR PL UMing CN")};
    QFont::insertSubstitutions(QStringLiteral("宋体"), songti);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), songti);
    PlainWindow window;
    // Centres the window on the primary screen, where bench_startup's probe expects a centred
    // 694x483 window.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.move((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
    window.show();
    return QApplication::exec();
}
