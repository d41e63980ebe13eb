#pragma once
// The small wait window: one line telling the user that the program is busy
// (a dictionary search, building a list). Not modal, takes no input.

#include <QWidget>

class QLabel;

// What both wait windows share: a borderless panel with one centred label.
class TWaitFrm : public QWidget {
    Q_OBJECT
public:
    TWaitFrm(int width, int height, QWidget *parent = nullptr);

    QLabel *lInfo;

    // Sets the text, shows the window (again) and repaints it at once.
    void ShowText(const QString &Text);
    // Hides it for good: no window manager can still map it afterwards.
    void HideText();

protected:
    void showEvent(QShowEvent *event) override;
};

class TMsplFrm : public TWaitFrm {
    Q_OBJECT
public:
    explicit TMsplFrm(QWidget *parent = nullptr);
};

// Created at start after the main window, kept to the end.
extern TMsplFrm *MsplFrm;

void ShowMspl(const QString &Text);
void HideMspl();

// A wait window shown for the life of a scope, hidden however the scope
// ends. A missing window shows nothing.
class TWaitShown {
public:
    TWaitShown(TWaitFrm *window, const QString &text);
    ~TWaitShown();
    TWaitShown(const TWaitShown &) = delete;
    TWaitShown &operator=(const TWaitShown &) = delete;

private:
    TWaitFrm *const FWindow;
};
