/*
 * Picks a random picture from a wallpaper archive, copies it to a fixed temporary name, reads it,
 * and hands it to the background widget, which paints it over its window colour. ChooseWallpaper
 * does all of this in one call. The main window instead extracts on the calling thread and reads
 * the copy on a std::async task. ShowStartedWallpaper later collects that task's result, then
 * records the entry and puts its description from the program folder's list into a status panel.
 */
#include "main/BackgroundImage.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <future>

#include "core/FileBounds.h"
#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/media.h"
#include "core/random.h"
#include "core/resources.h"
#include "core/ui/ZXMsgBox.h"
#include "main/Main.h"

namespace {

// Keeps what follows the last '/' and then the last '\\', so both separators count:
// "pics/sea\\blue.jpg" gives "blue.jpg", and a folder entry ending in '/' gives an empty string.
QString FileNamePart(const QString &stored)
{
    return stored.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
}

}  // namespace

QStringList WallpaperEntries(TResources &resources, const QString &archive)
{
    std::vector<TArchiveMember> members;
    resources.ListMembers(archive, members);
    QStringList pictures;
    // A member no picture can be (larger than a picture is, encrypted, a
    // link) is never chosen: it would cost its size for nothing.
    for (const TArchiveMember &member : members)
        if (!FileNamePart(member.Name).isEmpty() && MemberRefusal(member, FileBounds().Picture).isEmpty())
            pictures << member.Name;
    return pictures;
}

namespace {

// ChooseWallpaper up to the extracted copy; the picture is left unread.
bool ExtractWallpaper(TResources &resources, const QString &archive, const QString &tempDir, TWallpaper &wallpaper)
{
    // An archive with no usable picture ends here, with wallpaper untouched.
    const QStringList entries = WallpaperEntries(resources, archive);
    if (entries.isEmpty()) return false;
    // Random over the entry count picks the stored name. Only its file-name part names the copy's
    // extension and keys the description.
    const QString stored = entries.at(Random(int(entries.size())));
    const QString entry = FileNamePart(stored);
    if (!QDir(tempDir).exists()) QDir().mkpath(tempDir);
    const QString suffix = QFileInfo(entry).suffix();
    // Every wallpaper goes to the same base name, so each extraction overwrites the last one. An
    // entry "sea.jpg" becomes tempDir + "/zxr50back.jpg", and one with no extension becomes
    // "/zxr50back".
    const QString target = tempDir + QStringLiteral("/zxr50back") + (suffix.isEmpty() ? QString() : u'.' + suffix);
    // The copy replaces the previous one only when it is whole.
    if (!resources.ExtractMember(archive, stored, target)) return false;
    // The picture stays null here. ChooseWallpaper reads it from File afterwards, and
    // StartRandomWallpaper does so on another thread.
    wallpaper = {entry, target, QImage()};
    return true;
}

// A file LoadPictureFile cannot read gives a null image, which callers take as failure.
QImage ReadWallpaperPicture(const QString &file)
{
    QImage picture;
    return LoadPictureFile(file, picture) ? picture : QImage();
}

}  // namespace

bool ChooseWallpaper(TResources &resources, const QString &archive, const QString &tempDir, TWallpaper &wallpaper)
{
    // Works on a local copy, so wallpaper changes only when both extraction and reading succeed.
    TWallpaper chosen;
    if (!ExtractWallpaper(resources, archive, tempDir, chosen)) return false;
    chosen.Picture = ReadWallpaperPicture(chosen.File);
    if (chosen.Picture.isNull()) return false;
    wallpaper = chosen;
    return true;
}

QString WallpaperDescription(const QString &entry)
{
    // An empty entry returns at once without opening the description list.
    if (entry.isEmpty()) return QString();
    return ReadIniString(ProgramDir + QStringLiteral("zxrdesc.lst"), QStringLiteral("Descriptions"), entry);
}

TBackgroundImage::TBackgroundImage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
    // With auto-fill, the colour set by SetColor fills the widget before paintEvent. It is all
    // that shows when the picture is hidden or null, and it shows through a translucent one.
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
    // Clamped, so 300 becomes 255 and -5 becomes 0; paintEvent divides it by 255.
    FOpacity = qBound(0, alpha, 255);
    update();
}

void TBackgroundImage::SetColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

void TBackgroundImage::SetPictureVisible(bool visible)
{
    FPictureVisible = visible;
    update();
}

double TBackgroundImage::CoverScale(const QSize &area, const QSize &picture)
{
    // An empty picture or an area without width gives 0, which UpdateScale takes as "keep the old
    // scale".
    if (picture.isEmpty() || area.width() <= 0) return 0;
    // The larger ratio makes both sides at least as big as the area. For an 800x600 area and a
    // 400x400 picture the ratios are 1.5 and 2.0, so the picture is drawn 800x800.
    return qMax(double(area.height()) / picture.height(), double(area.width()) / picture.width());
}

void TBackgroundImage::UpdateScale()
{
    const double scale = CoverScale(size(), FPicture.size());
    // A zero scale is ignored, so FScale keeps its last value (1.0 at first) while the widget or
    // picture has no size.
    if (scale > 0 && scale != FScale) FScale = scale;
}

void TBackgroundImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Recomputed before the repaint the resize brings, so the picture keeps covering the new size.
    UpdateScale();
}

void TBackgroundImage::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // A press that a child (the navigator, its tabs) let pass is not one on the picture.
    if (event->button() == Qt::RightButton && !childAt(event->position().toPoint())) emit RightClicked();
}

void TBackgroundImage::paintEvent(QPaintEvent *)
{
    if (FPicture.isNull() || !FPictureVisible) return;
    QPainter p(this);
    p.setOpacity(FOpacity / 255.0);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF shown(FPicture.width() * FScale, FPicture.height() * FScale);
    // Centring by half the difference cuts the excess equally. In the 800x600 example the target
    // starts at y = -100, so 100 pixels go at the top and 100 at the bottom.
    const QRectF target((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(), shown.height());
    p.drawImage(target, FPicture);
}

void TMainFrm::LoadRandomWallpaper()
{
    // Starting and then showing at once waits for the picture read here rather than later.
    StartRandomWallpaper();
    ShowStartedWallpaper();
}

void TMainFrm::StartRandomWallpaper()
{
    // Collects any read still outstanding first, so its future is spent before a new one replaces
    // it and its picture is not lost.
    ShowStartedWallpaper();
    if (!ZXOptions.ShowWallpaper) {
        Image1->SetPictureVisible(false);
        return;
    }
    Image1->SetPictureVisible(true);
    // Used when the main window has no Resources object; being static, it outlives the call.
    static TResources own;
    TWallpaper wallpaper;
    // Extraction runs here on the calling thread. A failure leaves the shown wallpaper as it is.
    if (!ExtractWallpaper(Resources ? *Resources : own, WallpaperPackFile, TempDir, wallpaper)) return;
    FStartedWallpaper = {wallpaper.Entry, std::async(std::launch::async, ReadWallpaperPicture, wallpaper.File)};
}

void TMainFrm::ShowStartedWallpaper()
{
    if (!FStartedWallpaper.Picture.valid()) return;
    // get waits for the read to finish and leaves the future invalid, so a second call stops at
    // the check above.
    const QImage picture = FStartedWallpaper.Picture.get();
    // A copy that is no picture leaves the wallpaper as it was.
    if (picture.isNull()) return;
    // The entry is recorded only together with a picture that loaded, so the description matches
    // the picture shown.
    WallpaperEntry = FStartedWallpaper.Entry;
    Image1->SetPicture(picture);
    StatusPanels[2]->setText(WallpaperDescription(WallpaperEntry));
}

void TMainFrm::Image1MouseDown()
{
    const QString text = WallpaperDescription(WallpaperEntry);
    // A blank or missing description shows no box.
    if (!text.trimmed().isEmpty()) ZXMessageBox("Zentarix 5", QString(), text, 1, 0);
}
