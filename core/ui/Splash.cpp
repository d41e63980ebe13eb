#include "core/ui/Splash.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPainterPath>
#include <QPixmap>
#include <QProgressBar>
#include <QRegion>
#include <QScreen>

#include "core/cfg.h"
#include "core/media.h"
#include "platform/AppFolders.h"
#include "platform/SafeFile.h"

#include <future>
#include <mutex>

TSplashFrm *SplashFrm = nullptr;

namespace {

QString SplashPictureFile(const QString &programFolder)
{
    return WithSlash(programFolder) + QStringLiteral("res/splash.jpg");
}

// A JPEG is decoded by libjpeg alone, into a QImage: safe before and beside
// the application object, which must not see a Qt object of this thread
// first. Any other picture is left to the splash, whose decoding may load
// Qt's image plugins.
struct TReadPicture {
    QByteArray Data;
    QImage Picture;
    bool Decoded = false;
};

TReadPicture ReadSplashPicture(const QString &file)
{
    TReadPicture read;
    if (!ReadWholeFile(file, read.Data) || !IsJpeg(read.Data)) return read;
    read.Decoded = true;
    DecodePicture(read.Data, read.Picture);   // left null when it fails
    read.Data.clear();
    return read;
}

std::mutex StartedLock;
QString StartedFile;
std::future<TReadPicture> StartedPicture;

// The started picture when it is the one of file (waiting for it), else a
// reading now; either way what LoadPictureFile would give, as a pixmap.
QPixmap TakeSplashPicture(const QString &file)
{
    TReadPicture read;
    std::future<TReadPicture> started;
    {
        const std::lock_guard lock(StartedLock);
        if (StartedPicture.valid() && StartedFile == file) started = std::move(StartedPicture);
        StartedPicture = {};
        StartedFile.clear();
    }
    if (!started.valid()) return LoadPictureFile(file, read.Picture) ? QPixmap::fromImage(read.Picture) : QPixmap();
    read = started.get();
    if (!read.Decoded && !DecodePicture(read.Data, read.Picture)) return QPixmap();
    return read.Picture.isNull() ? QPixmap() : QPixmap::fromImage(read.Picture);
}

}  // namespace

void StartSplashPicture(const QString &programFolder)
{
    if (programFolder.isEmpty()) return;
    const QString file = SplashPictureFile(programFolder);
    const std::lock_guard lock(StartedLock);
    StartedFile = file;
    StartedPicture = std::async(std::launch::async, ReadSplashPicture, file);
}

TSplashFrm::TSplashFrm(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashFrm"));
    setWindowTitle(QStringLiteral("Zentarix 5.0"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(362, 242);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, width(), height()), 10, 10);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(1, 1, 360, 240);
    Image1->setScaledContents(true);
    // A missing or unreadable picture leaves the splash plain; the program
    // starts all the same and says nothing about it.
    const QPixmap picture = TakeSplashPicture(SplashPictureFile(ProgramDir));
    if (!picture.isNull()) Image1->setPixmap(picture);

    dxfProgressBar1 = new QProgressBar(this);
    dxfProgressBar1->setObjectName(QStringLiteral("dxfProgressBar1"));
    dxfProgressBar1->setGeometry(20, 165, 315, 23);
    dxfProgressBar1->setRange(0, 8);
    dxfProgressBar1->setValue(0);
    dxfProgressBar1->setTextVisible(false);

    lProgress = new QLabel(this);
    lProgress->setObjectName(QStringLiteral("lProgress"));
    lProgress->setGeometry(40, 196, 271, 37);
    lProgress->setTextFormat(Qt::PlainText);
    lProgress->setWordWrap(true);
    lProgress->setAlignment(Qt::AlignCenter);
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setBold(true);
    lProgress->setFont(bold);
}

void TSplashFrm::SetStatus(const QString &Text)
{
    lProgress->setText(Text);
    // The bar draws itself at once when its value moves; it is drawn below
    // with the text instead, in the one drawing a step costs.
    dxfProgressBar1->setUpdatesEnabled(false);
    dxfProgressBar1->setValue(qMin(dxfProgressBar1->value() + 1, dxfProgressBar1->maximum()));
    dxfProgressBar1->setUpdatesEnabled(true);
    // The start gives the event loop no turn: the window is drawn at once,
    // whole the first time and then only what changed.
    if (!isVisible()) return;
    if (FDrawn) {
        repaint(QRegion(lProgress->geometry()) + dxfProgressBar1->geometry());
    } else {
        repaint();
        FDrawn = true;
    }
}

void TSplashFrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FDrawn = false;
    if (QScreen *screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}
