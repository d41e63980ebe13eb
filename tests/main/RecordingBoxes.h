#pragma once
// Message boxes that record their texts and pictures and answer OK, so that
// no test of the main window waits on a modal box.

#include <QList>
#include <QStringList>

#include "core/ui/ZXMsgBox.h"

class RecordingBoxes : public IZXMessageBoxes {
public:
    int MessageBox(const QString &, const QString &, const QString &Text, int Icon, int) override
    {
        Texts << Text;
        Icons << Icon;
        return ZXResultOK;
    }
    int MessageLines(const QString &, const QString &, const QString &, int, int, const QStringList &) override
    {
        return ZXResultOK;
    }
    bool MessageCheck(const QString &, const QString &, const QString &, const QString &, bool c) override { return c; }
    bool MessageHtml(const QString &, const QString &, const QString &, const QString &, bool c, bool) override
    {
        return c;
    }
    QStringList Texts;
    QList<int> Icons;
};
