#include "core/ui/FocusStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace {

// How many pixels of the two pictures differ clearly, and how many of those are dark in the first.
struct TDifference {
    int Clear = 0, Dark = 0;
};

TDifference Difference(const QImage &a, const QImage &b)
{
    TDifference d;
    if (a.size() != b.size()) return d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const int ga = qGray(a.pixel(x, y)), gb = qGray(b.pixel(x, y));
            if (std::abs(ga - gb) < 60) continue;
            ++d.Clear;
            if (ga < 100) ++d.Dark;
        }
    return d;
}

// A control with the focus, given by a click or by the program rather than by
// a Tab, against the same control without it: a dark frame along its inside.
struct FocusCase {
    const char *Name;
    std::function<QWidget *(QWidget *)> Make;
};

void PrintTo(const FocusCase &c, std::ostream *os) { *os << c.Name; }

class PlainFocus : public testing::TestWithParam<FocusCase> {};

TEST_P(PlainFocus, AControlWithTheFocusIsFramedPlainlyFromTheStart)
{
    InstallPlainFocus();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QWidget *control = GetParam().Make(&window);
    auto *other = new QPushButton(QStringLiteral("Other"), &window);
    layout->addWidget(control);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    control->setFocus();
    ASSERT_TRUE(control->hasFocus());
    const QImage focused = control->grab().toImage();
    other->setFocus();
    const QImage unfocused = control->grab().toImage();
    const TDifference d = Difference(focused, unfocused);
    // At least one line along the longer sides: a frame, not a faint hint.
    EXPECT_GE(d.Dark, control->width()) << d.Clear << " clear, " << d.Dark << " dark";
}

INSTANTIATE_TEST_SUITE_P(
    Controls, PlainFocus,
    testing::Values(FocusCase{"PushButton", [](QWidget *w) { return new QPushButton(QStringLiteral("Nowy"), w); }},
                    FocusCase{"CheckBox",
                              [](QWidget *w) { return new QCheckBox(QStringLiteral("Pytaj o imię"), w); }}),
    [](const testing::TestParamInfo<FocusCase> &info) { return std::string(info.param.Name); });

// The frame over faces of every lightness: a dark outer line, and an inner one
// that stands out from the face.
TEST(PlainFocus, TheFrameShowsOnEveryFace)
{
    QPalette palette;
    palette.setColor(QPalette::Highlight, QColor(48, 140, 198));
    for (const QColor face : {QColor(Qt::white), QColor(0xE0, 0xE0, 0xE0), QColor(48, 140, 198), QColor(Qt::black)}) {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(face);
        {
            QPainter painter(&image);
            DrawFocusFrame(&painter, QRect(5, 3, 30, 14), palette, face);
        }
        const auto gray = [&](int x, int y) { return qGray(image.pixel(x, y)); };
        const int faceGray = qGray(face.rgb());
        for (const QPoint outer : {QPoint(20, 3), QPoint(20, 16), QPoint(5, 10), QPoint(34, 10)})
            EXPECT_LT(gray(outer.x(), outer.y()), 100) << face.name().toStdString();
        for (const QPoint inner : {QPoint(20, 4), QPoint(20, 15), QPoint(6, 10), QPoint(33, 10)})
            EXPECT_GT(std::abs(gray(inner.x(), inner.y()) - faceGray), 100) << face.name().toStdString();
        // Nothing outside the rectangle or further in.
        for (const QPoint untouched : {QPoint(20, 2), QPoint(20, 5), QPoint(4, 10), QPoint(32, 10)})
            EXPECT_EQ(image.pixel(untouched), face.rgb()) << face.name().toStdString();
    }
}

}  // namespace
