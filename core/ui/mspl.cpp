#include "core/ui/mspl.h"

#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TMsplFrm *MsplFrm = nullptr;

TWaitFrm::TWaitFrm(int width, int height, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(width, height);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    lInfo = new QLabel(panel);
    lInfo->setObjectName(QStringLiteral("lInfo"));
    lInfo->setTextFormat(Qt::PlainText);
    lInfo->setAlignment(Qt::AlignCenter);
    lInfo->setText(QStringLiteral("Searching......"));
    QFont bold(QStringLiteral("Verdana"));
    bold.setBold(true);
    lInfo->setFont(bold);
    QPalette navy = lInfo->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    lInfo->setPalette(navy);
    auto *inner = new QVBoxLayout(panel);
    inner->setContentsMargins(2, 2, 2, 2);
    inner->addWidget(lInfo);
}

void TWaitFrm::ShowText(const QString &Text)
{
    lInfo->setText(Text);
    show();
    raise();
    repaint();
}

void TWaitFrm::HideText()
{
    hide();
    // The work a wait window covers keeps the event loop from running, so it
    // is mostly hidden before the window manager has mapped it; on X11 the
    // manager may then map it after the hiding and nothing takes it down
    // until the next showing. A window the window system no longer has
    // cannot be mapped: the next showing makes it anew.
    if (testAttribute(Qt::WA_WState_Created)) destroy();
}

void TWaitFrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (QScreen *screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

TMsplFrm::TMsplFrm(QWidget *parent) : TWaitFrm(260, 28, parent) { setObjectName(QStringLiteral("MsplFrm")); }

void ShowMspl(const QString &Text)
{
    if (MsplFrm) MsplFrm->ShowText(Text);
}

void HideMspl()
{
    if (MsplFrm) MsplFrm->HideText();
}

TWaitShown::TWaitShown(TWaitFrm *window, const QString &text) : FWindow(window)
{
    if (FWindow) FWindow->ShowText(text);
}

TWaitShown::~TWaitShown()
{
    if (FWindow) FWindow->HideText();
}
