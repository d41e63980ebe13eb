/*
 * Draws a word tile and reports the mouse on it. paintEvent fills the face in a colour chosen from
 * two flags, pressed first and then under the mouse, frames it and centres the caption. The mouse
 * handlers only set those flags, repaint and emit signals carrying the button and the point in the
 * tile's own coordinates; whoever listens does any moving. The static helpers give the font and
 * text width that callers use to size tiles.
 */
#include "sessions/WordTile.h"

#include "core/tools.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

TWordTile::TWordTile(const QString &name, const QString &caption, const TTileColors &colors, QWidget *parent)
    : QWidget(parent), FCaption(caption), FColors(colors)
{
    setObjectName(name);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(false);
    // The parent's font is read once, at construction; a later font change on the parent is not
    // followed.
    setFont(TileFont(parent ? parent->font() : font()));
    setFixedHeight(23);
}

QFont TWordTile::TileFont(const QFont &windowFont)
{
    QFont f(windowFont);
    f.setPixelSize(13);   // 10 points on a 96 dpi screen
    f.setBold(true);
    return f;
}

int TWordTile::TextWidth(const QString &text, const QFont &font)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

QColor TWordTile::FaceColor() const
{
    // A pressed tile shows the pressed colour even while the mouse is over it.
    return WindowsColor(FPressed ? FColors.Pressed : FHot ? FColors.Hot : FColors.Face);
}

void TWordTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, FaceColor());
    p.setPen(WindowsColor(FColors.Frame));
    // Shrunk by one pixel, so the 1-pixel frame's right and bottom edges fall inside the widget.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(WindowsColor(FColors.Text));
    p.setFont(font());
    p.drawText(r, Qt::AlignCenter, FCaption);
}

void TWordTile::mousePressEvent(QMouseEvent *event)
{
    // Only the left button marks the tile pressed, but every button is reported.
    FPressed = event->button() == Qt::LeftButton;
    update();
    emit MouseDown(this, event->button(), event->position().toPoint());
}

void TWordTile::mouseMoveEvent(QMouseEvent *event) { emit MouseMove(this, event->position().toPoint()); }

void TWordTile::mouseReleaseEvent(QMouseEvent *event)
{
    FPressed = false;
    update();
    emit MouseUp(this, event->button(), event->position().toPoint());
}

void TWordTile::enterEvent(QEnterEvent *event)
{
    FHot = true;
    update();
    QWidget::enterEvent(event);
}

void TWordTile::leaveEvent(QEvent *event)
{
    FHot = false;
    update();
    QWidget::leaveEvent(event);
}

QColor TWordTile::Color(quint32 bbggrr) { return WindowsColor(bbggrr); }

void TWordTile::SetColors(const TTileColors &colors)
{
    FColors = colors;
    update();
}
