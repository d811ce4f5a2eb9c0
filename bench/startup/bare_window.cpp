// The yardstick for start-up: a bare Qt program showing a frameless 694x483 window, centred,
// with the same picture drawn the same way as the program's skin.
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "resources/pictures.h"

namespace {

class PictureWindow : public QWidget {
public:
    PictureWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        const auto bytes = resources::BackgroundPicture();
        picture_.loadFromData(bytes.data(), static_cast<uint>(bytes.size()));
        resize(694, 483);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        const QPixmap scaled = picture_.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.drawPixmap(0, 0, scaled, (scaled.width() - width()) / 2, (scaled.height() - height()) / 2, width(),
                           height());
    }

private:
    QPixmap picture_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    PictureWindow window;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.move((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
    window.show();
    return QApplication::exec();
}
