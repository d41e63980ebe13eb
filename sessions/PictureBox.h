#pragma once
// The picture box of the picture windows: a dark blue area with the item's
// picture centred in it, shrunk to fit or shown at its own size.

#include <QImage>
#include <QWidget>

class TPictureBox : public QWidget {
    Q_OBJECT
public:
    TPictureBox(const QString &name, bool shrink, QWidget *parent);

    // Shows the picture file found for the name; false (and the previous
    // picture kept) when none is found or it cannot be read.
    bool LoadPicture(const QString &PictureName);
    const QImage &Picture() const { return FPicture; }
    // Shows nothing.
    void Clear();
    // Without its dark blue area only the picture is drawn.
    void SetFilled(bool filled);
    // Where the picture is drawn, in the box's coordinates.
    QRect PictureArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool FShrink;
    bool FFilled = true;
    QImage FPicture;
};
