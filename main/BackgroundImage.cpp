#include "main/BackgroundImage.h"

#include <QPainter>

TBackgroundImage::TBackgroundImage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
    setAutoFillBackground(true);
}

void TBackgroundImage::SetPicture(const QImage &picture)
{
    FPicture = picture;
    UpdateScale();
    update();
}

void TBackgroundImage::SetOpacity(int alpha)
{
    FOpacity = qBound(0, alpha, 255);
    update();
}

void TBackgroundImage::SetColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

double TBackgroundImage::CoverScale(const QSize &area, const QSize &picture)
{
    if (picture.isEmpty() || area.width() <= 0) return 0;
    return qMax(double(area.height()) / picture.height(), double(area.width()) / picture.width());
}

void TBackgroundImage::UpdateScale()
{
    const double scale = CoverScale(size(), FPicture.size());
    if (scale > 0 && scale != FScale) FScale = scale;
}

void TBackgroundImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    UpdateScale();
}

void TBackgroundImage::paintEvent(QPaintEvent *)
{
    if (FPicture.isNull()) return;
    QPainter p(this);
    p.setOpacity(FOpacity / 255.0);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF shown(FPicture.width() * FScale, FPicture.height() * FScale);
    const QRectF target((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(), shown.height());
    p.drawImage(target, FPicture);
}
