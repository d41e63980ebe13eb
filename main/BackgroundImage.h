#pragma once
// The main window's background picture ("Image1"): the picture scaled to
// cover the whole area, centred with the excess cut off, drawn with an
// opacity over the window's colour.

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

class TResources;

// The pictures of a wallpaper archive in archive order, as stored (folder
// entries, which hold no picture, are left out).
QStringList WallpaperEntries(TResources &resources, const QString &archive);

// One picture taken out of the wallpaper archive: the entry's file-name part
// (the key of its description), the extracted copy and the picture itself.
struct TWallpaper {
    QString Entry;
    QString File;
    QImage Picture;
};
// Chooses an entry at random, extracts it as tempDir + "/zxr50back" + the
// extension of its file-name part and reads the picture. False when the
// archive is missing or empty, or the entry cannot be extracted or read;
// wallpaper is then left as it was.
bool ChooseWallpaper(TResources &resources, const QString &archive, const QString &tempDir, TWallpaper &wallpaper);

// The description of a picture from section "Descriptions" of the program
// folder's "zxrdesc.lst" (empty when there is none).
QString WallpaperDescription(const QString &entry);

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
    // The surface also holds the navigator, so "hidden" leaves only the colour.
    void SetPictureVisible(bool visible);
    bool PictureVisible() const { return FPictureVisible; }
    // The larger of the two ratios, so the picture covers the area; an
    // empty picture or area leaves the scale as it was.
    void UpdateScale();
    double Scale() const { return FScale; }
    static double CoverScale(const QSize &area, const QSize &picture);

signals:
    void RightClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage FPicture;
    int FOpacity = 255;
    double FScale = 1.0;
    bool FPictureVisible = true;
};
