#pragma once
// The loading wait window: two word-wrapped lines while the exercise lists
// load. Not modal, takes no input.

#include "core/ui/mspl.h"

class TLSplashFrm : public TWaitFrm {
    Q_OBJECT
public:
    explicit TLSplashFrm(QWidget *parent = nullptr);
};

// Created at start after the main window, kept to the end.
extern TLSplashFrm *LSplashFrm;

void ShowLSplash(const QString &Text);
void HideLSplash();
