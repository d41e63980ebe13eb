/*
 * Builds the loading wait window, a larger TWaitFrm with a wrapping label; both free functions do
 * nothing until it exists.
 */
#include "core/ui/lsplash.h"

#include <QLabel>

TLSplashFrm *LSplashFrm = nullptr;

TLSplashFrm::TLSplashFrm(QWidget *parent) : TWaitFrm(422, 61, parent)
{
    setObjectName(QStringLiteral("LSplashFrm"));
    lInfo->setWordWrap(true);
    lInfo->setFixedSize(396, 40);
}

void ShowLSplash(const QString &Text)
{
    if (LSplashFrm) LSplashFrm->ShowText(Text);
}

void HideLSplash()
{
    if (LSplashFrm) LSplashFrm->HideText();
}
