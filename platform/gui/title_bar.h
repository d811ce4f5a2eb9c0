// The skin's title bar: icon, title text, and the minimise, maximise/restore and close
// buttons drawn from the skin's pictures. Dragging the bar moves the window.
#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <optional>

#include "platform/gui/window_definition.h"

namespace gui::detail {

/// An icon over the bytes of an icon file that decodes each of its images the first time a
/// size that image serves is asked for. It serves every size as a QIcon holding all the images
/// would. The bytes must outlive it.
QIcon LazyIconOf(std::span<const std::uint8_t> bytes);

class TitleButton : public QAbstractButton {
public:
    TitleButton(const SkinPictures& pictures, SkinPictures::Button button, QWidget* parent);
    void ShowAs(const SkinPictures& pictures, SkinPictures::Button button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const QPixmap& Picture(SkinPictures::State state);

    // Each state's picture file, decoded the first time the button is drawn in that state.
    std::array<std::span<const std::uint8_t>, SkinPictures::StateCount> files_;
    std::array<std::optional<QPixmap>, SkinPictures::StateCount> pictures_;
};

class TitleBar : public QWidget {
public:
    static constexpr int kHeight = 32;

    TitleBar(const UnitDefinition& skin, QWidget* window);
    const QIcon& Icon() const { return icon_; }
    /// The title as the skin draws it: the text without its line breaks.
    static QString DrawnTitle(const QString& title);
    void WindowStateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SkinPictures pictures_;
    QIcon icon_;
    QString title_;
    TitleButton* minimise_;
    TitleButton* maximise_;
    TitleButton* close_;
    bool dragging_ = false;
    QPoint dragOffset_;
};

} // namespace gui::detail
