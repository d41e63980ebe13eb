#pragma once
// A session window's button: it shows its bitmap from the interface archive
// when one was loaded, and otherwise stays a plain button with its caption,
// so a missing bitmap never leaves an invisible control. A focused button
// wears a ring, whatever its bitmap, so that the keyboard's place is seen.

#include <QPixmap>
#include <QPushButton>

#include "core/ui/ButtonKeys.h"

class QKeyEvent;

class TSkinButton : public QPushButton {
    Q_OBJECT
public:
    TSkinButton(const QString &name, const QString &caption, QWidget *parent);

    // Loads a Windows bitmap (or any picture Qt reads); false when the data
    // holds no picture, and the button then keeps its caption.
    bool LoadBitmap(const QByteArray &data);
    bool HasBitmap() const { return FHasBitmap; }
    // The caption is drawn over the bitmap instead of giving way to it: the
    // bitmap is the button's face and carries no words, the caption comes in
    // the interface language. Set before LoadBitmap.
    void SetCaptionOnFace(bool on) { FCaptionOnFace = on; }
    bool CaptionOnFace() const { return FCaptionOnFace; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void PaintFace(QPainter &painter);
    bool FHasBitmap = false;
    bool FCaptionOnFace = false;
    QPixmap FFace;
};
