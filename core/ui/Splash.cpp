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

TSplashFrm *SplashFrm = nullptr;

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
    QImage picture;
    if (LoadPictureFile(WithSlash(ProgramDir) + QStringLiteral("res/splash.jpg"), picture))
        Image1->setPixmap(QPixmap::fromImage(picture));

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
