#pragma once
// The main window's background picture ("Image1"): the picture scaled to
// cover the whole area, centred with the excess cut off, drawn with an
// opacity over the window's colour.

#include <QImage>
#include <QWidget>

class TBackgroundImage : public QWidget {
    Q_OBJECT
public:
    explicit TBackgroundImage(QWidget *parent = nullptr);
    void SetPicture(const QImage &picture);
    const QImage &Picture() const { return FPicture; }
    // The master alpha 0..255.
    void SetOpacity(int alpha);
    int Opacity() const { return FOpacity; }
    void SetColor(const QColor &color);
    // The larger of the two ratios, so the picture covers the area; an
    // empty picture or area leaves the scale as it was.
    void UpdateScale();
    double Scale() const { return FScale; }
    static double CoverScale(const QSize &area, const QSize &picture);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage FPicture;
    int FOpacity = 255;
    double FScale = 1.0;
};
