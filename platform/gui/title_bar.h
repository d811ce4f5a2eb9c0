// The skin's title bar: icon, title text, and the minimise, maximise/restore and close
// buttons drawn from the skin's pictures. Dragging the bar moves the window.
#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <array>

#include "gui/window_definition.h"

namespace gui::detail {

class TitleButton : public QAbstractButton {
public:
    TitleButton(const SkinPictures& pictures, SkinPictures::Button button, QWidget* parent);
    void ShowAs(const SkinPictures& pictures, SkinPictures::Button button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::array<QPixmap, SkinPictures::StateCount> pictures_;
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
