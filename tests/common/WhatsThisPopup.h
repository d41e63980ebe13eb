#pragma once
// The "What's this" popup as drawn: compared with the one Qt draws for a
// given text, it tells which text is shown (the popup keeps its text to itself).

#include <QApplication>
#include <QImage>
#include <QPoint>
#include <QWhatsThis>
#include <QWidget>

// The picture of the popup that is up; a null picture when there is none.
inline QImage ShownWhatsThis()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QWhatsThat") && w->isVisible()) return w->grab().toImage();
    return QImage();
}

// The popup Qt draws for a text at a place, put away again.
inline QImage WhatsThisPopupOf(const QString &text, const QPoint &globalPos, QWidget *widget)
{
    QWhatsThis::showText(globalPos, text, widget);
    const QImage drawn = ShownWhatsThis();
    QWhatsThis::hideText();
    return drawn;
}
