#pragma once
// The data folder of a test in which the second program
// (tests/main/helpers/SecondProgram.h) works beside this one: a tree of one
// category and the demo's «Czasownik "to be"», this process being the first
// program on it; the options, the folders and the students list, all
// globals, come back as they were after the test.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

#include "core/cfg.h"
#include "core/students.h"
#include "core/ui/ZXMsgBox.h"
#include "tests/common/OwnedGlobal.h"
#include "tests/common/RecordingBoxes.h"
#include "tests/common/TestFolders.h"
#include "tests/main/helpers/SecondProgram.h"

// Each student as "name results".
inline QStringList Described(const TStudents &students)
{
    QStringList out;
    for (const TStudentItem &student : students)
        out << student.Name + QLatin1Char(' ') + QString::number(student.Stats.Count());
    return out;
}

class TwoProgramsFixture : public testing::Test {
protected:
    void SetUp() override
    {
        SavedOptions = ZXOptions;
        SavedDirs = {DataDir, ProgramDir};
        DataDir = Data();
        ProgramDir = secondprogram::ProgramFolder(Folders.Root());
        QDir().mkpath(ProgramDir);
        ASSERT_TRUE(secondprogram::WriteOneCategoryTree(Data()));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZX_DEMO_DRILL_DIR "/BeVerb.MLT"), Exercise()));
        ZXOptions = TZXOptions();
        ZXOptions.Sound.SoundOn = false;
        ZXOptions.DrillCategoryFile = Data() + "Trees/T.cat";
        ZXOptions.LastPlace = "Drill1.tvt";
        OwnStudents = std::make_unique<TOwnedGlobal<TStudents>>(Students);
        SetZXMessageBoxes(&Boxes);
    }
    void TearDown() override
    {
        SetZXMessageBoxes(nullptr);
        OwnStudents.reset();
        ZXOptions = SavedOptions;
        DataDir = SavedDirs[0];
        ProgramDir = SavedDirs[1];
    }
    QString Data() const { return QDir::cleanPath(secondprogram::DataFolder(Folders.Root())) + '/'; }
    QString Exercise() const { return Data() + "BeVerb.MLT"; }
    QString StudentsFile() const { return Data() + "Data/zx50.sta"; }

    TestFolders Folders;
    RecordingBoxes Boxes;

private:
    TZXOptions SavedOptions;
    QStringList SavedDirs;
    std::unique_ptr<TOwnedGlobal<TStudents>> OwnStudents;
};
