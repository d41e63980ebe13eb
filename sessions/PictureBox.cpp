/*
 * Draws an optional dark blue fill and then the loaded picture. The picture is placed by
 * PictureRect, which shrinks it or keeps its own size. LoadPicture, Clear and SetFilled each
 * change the state and ask for a repaint.
 */
#include "sessions/PictureBox.h"

#include "core/media.h"
#include "core/resources.h"
#include "sessions/PictureFit.h"

#include <QFileInfo>
#include <QPainter>

TPictureBox::TPictureBox(const QString &name, bool shrink, QWidget *parent) : QWidget(parent), FShrink(shrink)
{
    setObjectName(name);
}

bool TPictureBox::LoadPicture(const QString &PictureName)
{
    // Each failure returns before FPicture is assigned, so the previous picture stays shown.
    if (PictureName.isEmpty() || !Resources) return false;
    const QString path = Resources->GetResourceFile(PictureName);
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    QImage picture;
    if (!LoadPictureFile(path, picture) || picture.isNull()) return false;
    FPicture = picture;
    update();
    return true;
}

void TPictureBox::Clear()
{
    FPicture = QImage();
    update();
}

void TPictureBox::SetFilled(bool filled)
{
    FFilled = filled;
    update();
}

QRect TPictureBox::PictureArea() const { return PictureRect(FPicture.size(), size(), FShrink); }

void TPictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (FFilled) painter.fillRect(rect(), QColor(62, 62, 100));
    if (FPicture.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Clipping to the box means a large picture that is not shrunk shows only its middle.
    painter.setClipRect(rect());
    painter.drawImage(PictureArea(), FPicture);
}
