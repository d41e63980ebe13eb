/*
 * Places a picture centred in its box, scaled down only with shrink and when it overflows.
 */
#include "sessions/PictureFit.h"

QRect PictureRect(const QSize &picture, const QSize &box, bool shrink)
{
    QSize shown = picture;
    if (shrink && (picture.width() > box.width() || picture.height() > box.height()))
        shown = picture.scaled(box, Qt::KeepAspectRatio);
    return QRect((box.width() - shown.width()) / 2, (box.height() - shown.height()) / 2, shown.width(),
                 shown.height());
}
