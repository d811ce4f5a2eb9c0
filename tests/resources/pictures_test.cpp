// The compiled-in pictures: the committed files' exact bytes, and pictures Qt can show.
#include "resources/pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tests/support/case_name.h"

namespace {

using resources::ButtonState;
using resources::TitleButton;

// Copies the span's bytes into a QByteArray, so they can be compared with a file's contents or
// handed to Qt's decoders.
QByteArray Bytes(std::span<const std::uint8_t> bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

QByteArray CommittedFile(const char* name) {
    // A file that cannot be opened records a failure and gives an empty array, so the byte
    // comparison that uses it fails as well.
    QFile file(QString::fromUtf8(LINKS_PICTURES_DIR "/") + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << name;
        return {};
    }
    return file.readAll();
}

// The markers of a JPEG's header segments, from SOI up to the first scan (SOS).
std::vector<std::uint8_t> JpegHeaderMarkers(std::span<const std::uint8_t> jpeg) {
    // Gives nothing unless the data starts with FF D8 (SOI). Each segment is FF, a marker byte,
    // then a two-byte big-endian length that counts itself but not the marker. A length of 00 10
    // therefore moves `at` on by 18. The walk stops after DA, when the next byte is not FF, or
    // when fewer than four bytes remain.
    std::vector<std::uint8_t> markers;
    if (jpeg.size() < 2 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) {
        return markers;
    }
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const std::uint8_t marker = jpeg[at + 1];
        markers.push_back(marker);
        if (marker == 0xDA) {
            break;
        }
        at += 2 + ((std::size_t{jpeg[at + 2]} << 8) | jpeg[at + 3]);
    }
    return markers;
}

bool Contains(const std::vector<std::uint8_t>& markers, std::uint8_t marker) {
    return std::find(markers.begin(), markers.end(), marker) != markers.end();
}

TEST(BackgroundPicture, IsTheCommittedFile) {
    EXPECT_EQ(Bytes(resources::BackgroundPicture()), CommittedFile("background.jpg"));
}

TEST(BackgroundPicture, DecodesAt1366By768) {
    // The compiled-in bytes must decode as JPEG at exactly 1366 by 768.
    const QImage picture = QImage::fromData(Bytes(resources::BackgroundPicture()), "JPEG");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(1366, 768));
}

TEST(BackgroundPicture, IsAProgressiveJpeg) {
    // The walk must end on DA, showing that the segments chain through to the first scan. C2 must
    // be present and C0 absent.
    const std::vector<std::uint8_t> markers = JpegHeaderMarkers(resources::BackgroundPicture());
    ASSERT_FALSE(markers.empty()) << "no JPEG start marker";
    ASSERT_EQ(markers.back(), 0xDA) << "header segments do not lead to a scan";
    EXPECT_TRUE(Contains(markers, 0xC2)) << "no progressive frame (SOF2)";
    EXPECT_FALSE(Contains(markers, 0xC0)) << "a baseline frame (SOF0)";
}

TEST(BackgroundPicture, EndsWithTheEndMarkerAndOneLineFeed) {
    // The last three bytes must be FF D9 (the end marker) followed by a single 0x0A.
    const std::span<const std::uint8_t> bytes = resources::BackgroundPicture();
    ASSERT_GE(bytes.size(), 3u);
    const std::vector<std::uint8_t> tail(bytes.end() - 3, bytes.end());
    EXPECT_EQ(tail, (std::vector<std::uint8_t>{0xFF, 0xD9, 0x0A}));
}

TEST(WindowIcon, IsTheCommittedFile) {
    EXPECT_EQ(Bytes(resources::WindowIcon()), CommittedFile("app.ico"));
}

TEST(WindowIcon, HoldsSquareImagesOf16To128PixelsWithAlpha) {
    // The icon must hold four images, each square and with alpha. Sides go into a set, so two
    // images of the same size would leave fewer than the four expected sides.
    QByteArray bytes = Bytes(resources::WindowIcon());
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QImageReader reader(&buffer, "ico");
    ASSERT_EQ(reader.imageCount(), 4);
    std::set<int> sides;
    for (int index = 0; index < reader.imageCount(); ++index) {
        ASSERT_TRUE(reader.jumpToImage(index));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << "image " << index << ": " << reader.errorString().toStdString();
        EXPECT_EQ(image.width(), image.height()) << "image " << index;
        EXPECT_TRUE(image.hasAlphaChannel()) << "image " << index;
        sides.insert(image.width());
    }
    EXPECT_EQ(sides, (std::set<int>{16, 32, 48, 128}));
}

// One row per button and state: the picture to fetch, the committed file it must equal, and
// whether its ground is red.
struct ButtonCase {
    const char* name;
    TitleButton button;
    ButtonState state;
    const char* file;
    bool reddish;  // close's hover and pressed warn in red
};

void PrintTo(const ButtonCase& row, std::ostream* out) { *out << row.name; }

class TitleButtonPictures : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(TitleButtonPictures, IsItsCommittedFile) {
    const ButtonCase& row = GetParam();
    EXPECT_EQ(Bytes(resources::TitleButtonPicture(row.button, row.state)), CommittedFile(row.file));
}

TEST_P(TitleButtonPictures, Decodes30By30WithAClearCorner) {
    // A ground counts as reddish only when it is opaque and its red exceeds both green and blue by
    // more than 80. For example, (200, 60, 60) is reddish; (200, 150, 60) is not.
    const ButtonCase& row = GetParam();
    const QImage picture =
        QImage::fromData(Bytes(resources::TitleButtonPicture(row.button, row.state)), "PNG");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(30, 30));
    ASSERT_TRUE(picture.hasAlphaChannel());
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
    // Just inside the tint's left edge, at mid-height, clear of the glyph.
    const QColor ground = picture.pixelColor(3, 15);
    const bool reddish = ground.alpha() == 255 && ground.red() > ground.green() + 80 &&
                         ground.red() > ground.blue() + 80;
    EXPECT_EQ(reddish, row.reddish) << "ground " << ground.name(QColor::HexArgb).toStdString();
}

// Twelve rows: four buttons, each in three states.
INSTANTIATE_TEST_SUITE_P(
    AllButtons, TitleButtonPictures,
    ::testing::Values(
        ButtonCase{"MinimiseNormal", TitleButton::Minimise, ButtonState::Normal, "button-minimise-normal.png", false},
        ButtonCase{"MinimiseHover", TitleButton::Minimise, ButtonState::Hover, "button-minimise-hover.png", false},
        ButtonCase{"MinimisePressed", TitleButton::Minimise, ButtonState::Pressed, "button-minimise-pressed.png", false},
        ButtonCase{"MaximiseNormal", TitleButton::Maximise, ButtonState::Normal, "button-maximise-normal.png", false},
        ButtonCase{"MaximiseHover", TitleButton::Maximise, ButtonState::Hover, "button-maximise-hover.png", false},
        ButtonCase{"MaximisePressed", TitleButton::Maximise, ButtonState::Pressed, "button-maximise-pressed.png", false},
        ButtonCase{"RestoreNormal", TitleButton::Restore, ButtonState::Normal, "button-restore-normal.png", false},
        ButtonCase{"RestoreHover", TitleButton::Restore, ButtonState::Hover, "button-restore-hover.png", false},
        ButtonCase{"RestorePressed", TitleButton::Restore, ButtonState::Pressed, "button-restore-pressed.png", false},
        ButtonCase{"CloseNormal", TitleButton::Close, ButtonState::Normal, "button-close-normal.png", false},
        ButtonCase{"CloseHover", TitleButton::Close, ButtonState::Hover, "button-close-hover.png", true},
        ButtonCase{"ClosePressed", TitleButton::Close, ButtonState::Pressed, "button-close-pressed.png", true}),
    test_support::CaseName);

TEST(TitleButtonPictureOutOfRange, IsEmpty) {
    // A button built by cast from 4, or a state built from 3, gives an empty span rather than any
    // picture's bytes.
    EXPECT_TRUE(resources::TitleButtonPicture(static_cast<TitleButton>(4), ButtonState::Normal).empty());
    EXPECT_TRUE(resources::TitleButtonPicture(TitleButton::Close, static_cast<ButtonState>(3)).empty());
}

}  // namespace
