#pragma once
// A word tile of the drag windows: a flat button drawn in its own colours
// (face, face under the mouse or while pressed, frame), its caption centred.
// The windows move tiles themselves from the tile's mouse events; the
// system's drag and drop is not used. A tile reports a press, every move
// while a button is held and the release, each with the point inside the
// tile, and changes nothing by itself.

#include <QColor>
#include <QWidget>

// Colours of a tile as Windows colour values ($BBGGRR).
struct TTileColors {
    quint32 Face = 0xFFFFDB;
    quint32 Hot = 0xFFE2DB;       // under the mouse
    quint32 Pressed = 0xFFE2DB;
    quint32 Frame = 0xD17475;     // light and shadow of the frame
    quint32 Text = 0x800000;      // navy
};

class TWordTile : public QWidget {
    Q_OBJECT
public:
    TWordTile(const QString &name, const QString &caption, const TTileColors &colors, QWidget *parent);

    QString Caption() const { return FCaption; }
    const TTileColors &Colors() const { return FColors; }
    // New colours, drawn at once (a judged word turns red or lime).
    void SetColors(const TTileColors &colors);
    bool IsPressed() const { return FPressed; }
    bool IsHot() const { return FHot; }
    // The colour the face is drawn in now.
    QColor FaceColor() const;

    // The tiles' font: the window's family, 10 points, bold.
    static QFont TileFont(const QFont &windowFont);
    // The width of a text in that font, as an auto-sized label measures it.
    static int TextWidth(const QString &text, const QFont &font);
    // A colour value $BBGGRR as a colour.
    static QColor Color(quint32 bbggrr);

signals:
    void MouseDown(TWordTile *tile, Qt::MouseButton button, const QPoint &pos);
    void MouseMove(TWordTile *tile, const QPoint &pos);
    void MouseUp(TWordTile *tile, Qt::MouseButton button, const QPoint &pos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString FCaption;
    TTileColors FColors;
    bool FPressed = false;
    bool FHot = false;
};
