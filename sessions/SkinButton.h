#pragma once
// A session window's button: it shows its bitmap from the interface archive
// when one was loaded, and otherwise stays a plain button with its caption,
// so a missing bitmap never leaves an invisible control.

#include <QPushButton>

class TSkinButton : public QPushButton {
    Q_OBJECT
public:
    TSkinButton(const QString &name, const QString &caption, QWidget *parent);

    // Loads a Windows bitmap (or any picture Qt reads); false when the data
    // holds no picture, and the button then keeps its caption.
    bool LoadBitmap(const QByteArray &data);
    bool HasBitmap() const { return FHasBitmap; }

private:
    bool FHasBitmap = false;
};
