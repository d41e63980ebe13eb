/*
 * Gives each test an exercise editor with the shared global exercise cleared and the options
 * reset. It also writes a help-topic list to the program folder and a file of languages, themes
 * and exam levels to the data folder, and answers message boxes and password prompts from scripted
 * queues. Tests write an exercise with WriteDrill, then open it with OpenFile or start an empty
 * one with OpenNew; both create the editor on first use and reuse it afterwards. TearDown destroys
 * the editor before it clears the hooks and empties the exercise.
 */
#pragma once
// The exercise editor offscreen: the message boxes and the password prompt
// answer from scripts, the program folder holds the help-topic list and the
// per-kind caption file of each test.

#include <QDir>
#include <QFile>
#include <QStringList>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "authoring/Edit.h"
#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/kinds.h"
#include "core/struct.h"
#include "core/ui/ZXMsgBox.h"
#include "core/ui/tools_ui.h"
#include "platform/Cp1250.h"
#include "tests/common/DrillBuilder.h"
#include "tests/common/TestFolders.h"

// One recorded box holds what the editor asked; Lines is filled only by MessageLines.
struct TEditBox {
    QString Caption, Sound, Text;
    int Icon = 0, Buttons = 0;
    QStringList Lines;
};

class TScriptedBoxes : public IZXMessageBoxes {
public:
    QList<TEditBox> Boxes;
    // Answers of the boxes in order; none left answers OK.
    QList<int> Results;
    // Runs while a box is "open": the editor is activated again behind it.
    std::function<void()> WhileOpen;
    int MessageBox(const QString &caption, const QString &sound, const QString &text, int icon, int buttons) override
    {
        // The box is recorded before WhileOpen runs, so the hook already sees it in Boxes; the
        // answer then comes from the front of Results.
        Boxes << TEditBox{caption, sound, text, icon, buttons, {}};
        if (WhileOpen) WhileOpen();
        return Results.isEmpty() ? int(ZXResultOK) : Results.takeFirst();
    }
    int MessageLines(const QString &caption, const QString &sound, const QString &text, int icon, int buttons,
                     const QStringList &lines) override
    {
        // Boxes with lines are recorded and always answer OK, without taking from Results or
        // running WhileOpen.
        Boxes << TEditBox{caption, sound, text, icon, buttons, lines};
        return ZXResultOK;
    }
    bool MessageCheck(const QString &, const QString &, const QString &, const QString &, bool checked) override
    {
        // Check and HTML boxes record nothing and return the checkbox state they were given.
        return checked;
    }
    bool MessageHtml(const QString &, const QString &, const QString &, const QString &, bool checked, bool) override
    {
        return checked;
    }
};

class TScriptedQuery : public IInputQuery {
public:
    QStringList Answers;     // typed passwords in order; none left means Cancel
    QStringList Prompts;
    bool Ask(const QString &caption, const QString &prompt, QString &value) override
    {
        // The prompt is recorded as caption|prompt even when no answer is left; on cancel, value
        // is not touched.
        Prompts << caption + u'|' + prompt;
        if (Answers.isEmpty()) return false;
        value = Answers.takeFirst();
        return true;
    }
};

class EditTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Drill is a global shared by all tests: it is created once and then cleared for each
        // test.
        if (!Drill) Drill = new TDrill;
        Drill->Clear();
        // The options are reset to their defaults rather than restored, so no test inherits
        // another test's settings.
        ZXOptions = TZXOptions();
        ProgramDir = Folders.ProgramDir();
        ZXOptions.ProgramDir = ProgramDir;
        DataDir = Folders.DataDir();
        AddIniFile = DataDir + QStringLiteral("Data/zx50.add");
        WriteProgramFile(QStringLiteral("zx50.hdx"), {"10=Czasy", "20=Przyimki", "", "10=Inne", "30=Czasy"});
        WriteAddFile({"[Languages]", "0=polski", "1=angielski", "[Themes]", "0=Dom", "[Exam levels]", "0=A1",
                      "1=A2", "2=B1"});
        SetZXMessageBoxes(&Boxes);
        SetInputQuery(&Query);
    }
    void TearDown() override
    {
        Frm.reset();
        SetZXMessageBoxes(nullptr);
        SetInputQuery(nullptr);
        Drill->Clear();
    }

    void WriteProgramFile(const QString &name, const QStringList &lines) const
    {
        // The lines are joined with CRLF, given a trailing CRLF and encoded as CP1250 before they
        // are written.
        Folders.WriteFile(QStringLiteral("program/") + name, ToCp1250(lines.join(QStringLiteral("\r\n")) + "\r\n"));
    }
    void WriteAddFile(const QStringList &lines) const
    {
        Folders.WriteFile(QStringLiteral("data/Data/zx50.add"), ToCp1250(lines.join(QStringLiteral("\r\n")) + "\r\n"));
    }

    TEditFrm &Make()
    {
        Frm = std::make_unique<TEditFrm>();
        return *Frm;
    }
    // What the opener does, with the window shown modelessly.
    TEditFrm &OpenNew(int kind)
    {
        // An existing editor is reused, so New can run on the window a test has already opened.
        TEditFrm &frm = Frm ? *Frm : Make();
        frm.PrepareNew(kind);
        frm.show();
        return frm;
    }
    bool OpenFile(const QString &file)
    {
        TEditFrm &frm = Frm ? *Frm : Make();
        // On failure the window is not shown and the caller gets false.
        if (!frm.PrepareEdit(file)) return false;
        frm.show();
        return true;
    }

    // An exercise of the kind with questions "Q1", "Q2", ... of the answers, numbered
    // as the editor numbers them; marked: each question's CCount; tweak: anything more.
    QString WriteDrill(quint8 kind, const QList<QStringList> &questions, const QString &password = QString(),
                       int marked = 0, const std::function<void(TDrill &)> &tweak = {})
    {
        TDrillBuilder builder(kind);
        for (qsizetype i = 0; i < questions.size(); ++i)
            builder.Item({QStringLiteral("Q%1").arg(i + 1), questions[i], marked});
        TDrill &drill = builder.Drill();
        TFileHeader &hd = drill.Header;
        hd.Description1.Str = QStringLiteral("Opis");
        hd.Description2.Str = QStringLiteral("Description");
        hd.Instruction1.Str = QStringLiteral("Instrukcja");
        hd.Instruction2.Str = QStringLiteral("Instruction");
        hd.Additional1.Str = QStringLiteral("Kierunek");
        hd.Additional2.Str = QStringLiteral("Direction");
        // A password also sets PP, so a protected file carries both.
        if (!password.isEmpty()) {
            hd.Password = password;
            hd.PP = QStringLiteral("protected");
        }
        // Questions and answers are numbered from 1 in file order, e.g. the second answer of the
        // first question gets AnswerNo 2. tweak runs afterwards, so it can override these numbers.
        for (int q = 0; q < drill.Questions.Count(); ++q) {
            drill.Questions[q].QuestionNo = quint16(q + 1);
            for (int a = 0; a < drill.Questions[q].Answers.Count(); ++a)
                drill.Questions[q].Answers[a].AnswerNo = quint16(a + 1);
        }
        if (tweak) tweak(drill);
        // The file is saved in the data folder as test plus the kind's extension, so each call
        // overwrites the previous exercise of that kind; the caller gets SaveTo's result.
        return builder.SaveTo(DataDir + QStringLiteral("test") + FileTypeExt(kind));
    }

    // This is the question the editor shows, picked by the global Drill's CurrentIndex.
    TQuestionItem &Current() const { return Drill->Questions[Drill->CurrentIndex]; }
    QStringList Column(const QTreeWidget *list, int column) const
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(column);
        return texts;
    }

    TestFolders Folders;
    TScriptedBoxes Boxes;
    TScriptedQuery Query;
    std::unique_ptr<TEditFrm> Frm;
};
