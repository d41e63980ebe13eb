#pragma once
// A main window over temporary folders with scripted session windows, a
// scripted editor, recorded message boxes and file choosers that answer
// what the test says.

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <functional>
#include <memory>

#include "core/cfg.h"
#include "core/oldf.h"
#include "core/struct.h"
#include "core/ui/Choosers.h"
#include "main/ExerciseList.h"
#include "main/Main.h"
#include "tests/common/RecordingBoxes.h"
#include "tests/common/TestFolders.h"

// What a scripted session window was given and saw while it was open.
struct TOpenedWindow {
    TSessionFields Fields;
    int Count = 0;
    // Runs inside the window's modal loop, before it closes.
    std::function<void(const TSessionFields &)> During;
};

class ScriptedEditor : public IExerciseEditor {
public:
    void EditFile(const QString &fileName) override
    {
        Edited << fileName;
        if (OnEdit) OnEdit(fileName);
    }
    QStringList NewExercise(int kind) override
    {
        NewKinds << kind;
        return OnNew ? OnNew(kind) : QStringList();
    }
    QStringList Edited;
    QList<int> NewKinds;
    std::function<void(const QString &)> OnEdit;
    // Gives the files the new exercises were saved in.
    std::function<QStringList(int)> OnNew;
};

class OpenFixture : public testing::Test {
protected:
    void SetUp() override
    {
        SavedOptions = ZXOptions;
        SavedDefaultStudent = DefaultStudent;
        SavedDirs = {DataDir, ProgramDir, DrillDir};
        DataDir = Folders.DataDir();
        ProgramDir = Folders.ProgramDir();
        DrillDir = Folders.Root() + "/drill";
        QDir().mkpath(DrillDir);
        ZXOptions.ShowStudentsAtStart = false;
        ZXOptions.TipOfTheDay = false;
        if (!Drill) Drill = new TDrill;
        // The program start creates the converter before any window; the
        // commands that convert older files call it.
        if (!Converter) OwnConverter.reset(Converter = new TConverter);
        SetZXMessageBoxes(&Boxes);
        SetFolderChooser([this](const QString &, const QString &) {
            ++FolderQuestions;
            return ChosenFolder;
        });
        SetOpenFileChooser([this](const QString &start, const QString &, const QString &filter, int index,
                                  bool multiple) {
            OpenDialogs << TOpenDialog{start, filter, index, multiple};
            return ChosenFiles;
        });
        Frm = new TMainFrm;
    }
    void TearDown() override
    {
        delete Frm;
        if (OwnConverter) Converter = nullptr;
        OwnConverter.reset();
        SetZXMessageBoxes(nullptr);
        SetFolderChooser(nullptr);
        SetOpenFileChooser(nullptr);
        RegisterExerciseEditor(nullptr);
        for (const QString &cls : Registered) RegisterSessionWindow(cls, nullptr);
        ZXOptions = SavedOptions;
        DefaultStudent = SavedDefaultStudent;
        DataDir = SavedDirs[0];
        ProgramDir = SavedDirs[1];
        DrillDir = SavedDirs[2];
    }
    // A session window of the class that closes as soon as its modal loop runs.
    void Register(const QString &cls, TOpenedWindow &opened)
    {
        Registered << cls;
        RegisterSessionWindow(cls, [&opened](const TSessionFields &f) {
            auto *window = new QDialog;
            opened.Fields = f;
            ++opened.Count;
            QTimer::singleShot(0, window, [window, &opened, f] {
                if (opened.During) opened.During(f);
                window->accept();
            });
            return window;
        });
    }
    QString WriteExercise(const QString &relative, quint8 kind, quint8 minimum = 50,
                          const QString &description = QString())
    {
        TDrill drill;
        drill.Header.FileType = kind;
        drill.Header.Minimum = minimum;
        drill.Header.Description1.Str = description;
        const QString path = DrillDir + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(drill.SaveToFile(path));
        return path;
    }

    struct TOpenDialog {
        QString Start, Filter;
        int Index;
        bool Multiple;
    };

    // The row of a file in the shown list; -1 when none.
    int RowOf(const QString &bare) const
    {
        for (int i = 0; i < Frm->tlDrills->RowCount(); ++i)
            if (Frm->tlDrills->Row(i)[colFileName] == bare) return i;
        return -1;
    }
    // Selects the rows and puts the focus on the last one.
    void Select(const QStringList &bares)
    {
        TExerciseList *list = Frm->tlDrills;
        list->clearSelection();
        for (const QString &bare : bares)
            list->setCurrentItem(list->topLevelItem(RowOf(bare)), 0, QItemSelectionModel::Select);
        Frm->UpdateActions();
    }

    TestFolders Folders;
    RecordingBoxes Boxes;
    ScriptedEditor Editor;
    TZXOptions SavedOptions;
    QString SavedDefaultStudent;
    QStringList SavedDirs;
    QStringList Registered;
    int FolderQuestions = 0;
    QString ChosenFolder;
    QStringList ChosenFiles;
    QList<TOpenDialog> OpenDialogs;
    TMainFrm *Frm = nullptr;
    std::unique_ptr<TConverter> OwnConverter;   // the converter the fixture made, if it made one
};
