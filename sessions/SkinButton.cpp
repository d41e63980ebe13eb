#include "sessions/SkinButton.h"

#include <QCryptographicHash>
#include <QFontMetrics>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

TSkinButton::TSkinButton(const QString &name, const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setObjectName(name);
    setAutoDefault(false);
    setFocusPolicy(Qt::TabFocus);
}

bool TSkinButton::event(QEvent *event)
{
    // Keeps the window's Enter shortcut from taking the key from the button.
    if (event->type() == QEvent::ShortcutOverride && PressOnEnter(this, static_cast<QKeyEvent *>(event))) return true;
    return QPushButton::event(event);
}

void TSkinButton::keyPressEvent(QKeyEvent *event)
{
    if (!PressOnEnter(this, event)) QPushButton::keyPressEvent(event);
}

namespace {

// The bitmap of those bytes, decoded once for the whole run. Every window
// shows its skins as one picture, so the style's cache of what it drew of
// them is found again by the next window instead of growing by a copy for
// each; a few dozen skins at most, so the list is only emptied if an
// archive changed that often.
QPixmap SharedSkin(const QByteArray &data)
{
    static QHash<QByteArray, QPixmap> skins;
    const QByteArray key = QCryptographicHash::hash(data, QCryptographicHash::Sha1);
    if (const auto found = skins.constFind(key); found != skins.cend()) return *found;
    QPixmap picture;
    if (!picture.loadFromData(data)) return {};
    if (skins.size() >= 256) skins.clear();
    skins.insert(key, picture);
    return picture;
}

}  // namespace

bool TSkinButton::LoadBitmap(const QByteArray &data)
{
    const QPixmap picture = data.isEmpty() ? QPixmap() : SharedSkin(data);
    if (picture.isNull()) return false;
    FHasBitmap = true;
    if (FCaptionOnFace) {
        FFace = picture;
        updateGeometry();
        update();
        return true;
    }
    setIcon(QIcon(picture));
    setIconSize(picture.size());
    setToolTip(text());
    setText(QString());
    setFlat(true);
    return true;
}

QSize TSkinButton::sizeHint() const
{
    if (FHasBitmap && FCaptionOnFace) return FFace.size();
    return QPushButton::sizeHint();
}

QSize TSkinButton::minimumSizeHint() const
{
    if (FHasBitmap && FCaptionOnFace) return FFace.size();
    return QPushButton::minimumSizeHint();
}

void TSkinButton::PaintFace(QPainter &painter)
{
    const QRect face(QPoint((width() - FFace.width()) / 2, (height() - FFace.height()) / 2), FFace.size());
    const bool pressed = isDown() || isChecked();
    painter.drawPixmap(face.translated(pressed ? QPoint(1, 1) : QPoint()),
                       isEnabled() ? FFace : QIcon(FFace).pixmap(FFace.size(), QIcon::Disabled));
    if (pressed) {
        QPainterPath outline;
        outline.addRoundedRect(QRectF(face).adjusted(0.5, 0.5, -0.5, -0.5), face.height() / 4.0, face.height() / 4.0);
        painter.fillPath(outline, QColor(0, 0, 0, 50));
    }
    QString caption = text();
    caption.remove(QLatin1Char('&'));
    if (caption.isEmpty()) return;
    // As large as the face allows, shrunk until the caption fits its width.
    QFont font = this->font();
    font.setBold(true);
    int size = qMax(8, qMin(face.height() / 2, 15));
    font.setPixelSize(size);
    while (size > 7 && QFontMetrics(font).horizontalAdvance(caption) > face.width() - 8) font.setPixelSize(--size);
    painter.setFont(font);
    const QRect room = face.translated(pressed ? QPoint(1, 1) : QPoint());
    painter.setPen(QColor(0, 0, 0, isEnabled() ? 110 : 40));
    painter.drawText(room.translated(1, 1), Qt::AlignCenter, caption);
    painter.setPen(isEnabled() ? QColor(Qt::white) : QColor(235, 235, 235));
    painter.drawText(room, Qt::AlignCenter, caption);
}

void TSkinButton::paintEvent(QPaintEvent *event)
{
    if (FHasBitmap && FCaptionOnFace) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        PaintFace(painter);
    } else {
        QPushButton::paintEvent(event);
    }
    if (!hasFocus()) return;
    // Dark outside and light inside, so that it shows on a face of any colour.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QRectF outer = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = qMin(outer.height(), 24.0) / 4;
    painter.setPen(QPen(QColor(20, 20, 70), 2));
    painter.drawRoundedRect(outer, radius, radius);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRoundedRect(outer.adjusted(1.5, 1.5, -1.5, -1.5), radius, radius);
}
