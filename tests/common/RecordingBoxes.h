#pragma once
// Message boxes that show nothing: they record what was asked and answer
// from a queue of results (OK once the queue is empty).

#include <QList>
#include <QStringList>

#include "core/ui/ZXMsgBox.h"

#include <functional>

class RecordingBoxes : public IZXMessageBoxes {
public:
    int MessageBox(const QString &, const QString &Sound, const QString &Text, int Icon, int Buttons) override
    {
        if (WhileOpen) WhileOpen();
        Texts << Text;
        Sounds << Sound;
        Icons << Icon;
        ButtonSets << Buttons;
        return Answers.isEmpty() ? ZXResultOK : Answers.takeFirst();
    }
    int MessageLines(const QString &, const QString &, const QString &Text, int, int, const QStringList &Shown) override
    {
        if (WhileOpen) WhileOpen();
        Texts << Text;
        Lines << Shown;
        return Answers.isEmpty() ? ZXResultOK : Answers.takeFirst();
    }
    bool MessageCheck(const QString &, const QString &, const QString &, const QString &, bool c) override { return c; }
    bool MessageHtml(const QString &, const QString &, const QString &, const QString &, bool c, bool) override
    {
        return c;
    }

    QStringList Texts;
    QStringList Sounds;
    QList<int> Icons;
    QList<int> ButtonSets;
    QList<int> Answers;
    QList<QStringList> Lines;   // the lines of each MessageLines box
    std::function<void()> WhileOpen;   // runs as each box would wait for the user
};
