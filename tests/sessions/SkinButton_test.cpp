#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "sessions/SkinButton.h"
#include "tests/common/EventWait.h"
#include "tests/common/ImageBytes.h"

namespace {

QByteArray Bitmap(const QColor &colour, const QSize &size = QSize(80, 30))
{
    return ImageFileBytes(size, colour, "BMP");
}

int DifferingPixels(const QImage &a, const QImage &b, const QRect &inside)
{
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++count;
    return count;
}

// A face without words takes the caption over it, in whatever language the
// caption is set to; a bitmap of the session windows still gives way to it.
TEST(SkinButton, ACaptionOnTheFaceStaysAndIsDrawnOverTheBitmap)
{
    QWidget window;
    auto *face = new TSkinButton("btLearn", "Nauka", &window);
    face->SetCaptionOnFace(true);
    ASSERT_TRUE(face->LoadBitmap(Bitmap(QColor(0x2e, 0x8b, 0x3a))));
    EXPECT_EQ(face->text(), "Nauka");
    EXPECT_TRUE(face->icon().isNull());
    EXPECT_EQ(face->sizeHint(), QSize(80, 30));
    face->resize(80, 30);
    const QImage polish = face->grab().toImage();
    face->setText("Learn");
    const QImage english = face->grab().toImage();
    EXPECT_GT(DifferingPixels(polish, english, QRect(0, 0, 80, 30)), 20);
    face->setText(QString());
    const QImage bare = face->grab().toImage();
    EXPECT_GT(DifferingPixels(polish, bare, QRect(0, 0, 80, 30)), 20);
    // The bare face is the bitmap itself.
    EXPECT_EQ(bare.pixelColor(40, 15), QColor(0x2e, 0x8b, 0x3a));

    auto *sign = new TSkinButton("btNext", "Dalej", &window);
    ASSERT_TRUE(sign->LoadBitmap(Bitmap(Qt::blue)));
    EXPECT_TRUE(sign->text().isEmpty());
    EXPECT_EQ(sign->toolTip(), "Dalej");
    EXPECT_FALSE(sign->icon().isNull());
}

// The keyboard's place is seen on a button of any colour: a focused skin
// button wears a ring along its edge that an unfocused one does not.
TEST(SkinButton, TheFocusedButtonWearsARing)
{
    for (bool captionOnFace : {false, true}) {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *other = new TSkinButton("btOther", "Other", &window);
        auto *next = new TSkinButton("btNext", "Next", &window);
        next->SetCaptionOnFace(captionOnFace);
        ASSERT_TRUE(next->LoadBitmap(Bitmap(QColor(0x2e, 0x6b, 0xd0))));
        layout->addWidget(other);
        layout->addWidget(next);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        ASSERT_TRUE(WaitFor([other] { return other->hasFocus(); }));
        DeliverPostedEvents();
        const QImage unfocused = next->grab().toImage();
        next->setFocus();
        ASSERT_TRUE(WaitFor([next] { return next->hasFocus(); }));
        DeliverPostedEvents();
        const QImage focused = next->grab().toImage();
        const QRect edge(0, 0, focused.width(), 4);
        const QRect middle = focused.rect().adjusted(8, 8, -8, -8);
        EXPECT_GT(DifferingPixels(focused, unfocused, edge), focused.width() / 2) << captionOnFace;
        EXPECT_EQ(DifferingPixels(focused, unfocused, middle), 0) << captionOnFace;
    }
}

} // namespace
