#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>

#include <optional>

#include "core/cfg.h"
#include "core/students.h"
#include "core/ui/ZXMsgBox.h"
#include "tests/common/OwnedGlobal.h"
#include "tests/common/RecordingBoxes.h"
#include "tests/common/TestFolders.h"

// The students dialogs change the options, the folders, the default student's
// name and the students list, all globals: each test gets them back as they
// were, and works on a students file in a data folder of its own.
class StudentsFixture : public testing::Test {
public:
    // The students file of the data folder, with these students; with
    // results, each student gets one result, of "<name>.MLT".
    static void WriteStudents(const QStringList &names, bool withResults = false)
    {
        TStudents students;
        for (const QString &name : names) {
            TStudentItem &student = students.Add();
            student.Name = name;
            if (withResults) student.Stats.Add().FileName = name + ".MLT";
        }
        QDir().mkpath(DataDir + "Data");
        students.SaveToFile(DataDir + "Data/zx50.sta");
    }

protected:
    static constexpr const char *LanguageBytes = "[Main]\r\nDefaultStudentName=Student\r\n";

    void SetUp() override
    {
        SavedOptions = ZXOptions;
        SavedDefault = DefaultStudent;
        SavedDirs = {DataDir, ProgramDir};
        DataDir = Folders.DataDir();
        ProgramDir = Folders.ProgramDir();
        ZXOptions.Language.FileName = "test.lng";
        ZXOptions.SharedStatisticsFile.clear();
        Folders.WriteFile("program/test.lng", LanguageBytes);
        OwnStudents.emplace(Students);
        SetZXMessageBoxes(&Boxes);
    }
    void TearDown() override
    {
        SetZXMessageBoxes(nullptr);
        OwnStudents.reset();
        ZXOptions = SavedOptions;
        DefaultStudent = SavedDefault;
        DataDir = SavedDirs[0];
        ProgramDir = SavedDirs[1];
    }
    static QStringList StoredStudents()
    {
        TStudents students;
        students.LoadFromFile();
        QStringList names;
        for (const TStudentItem &student : students) names << student.Name;
        return names;
    }

    TestFolders Folders;
    RecordingBoxes Boxes;

private:
    TZXOptions SavedOptions;
    QString SavedDefault;
    QStringList SavedDirs;
    std::optional<TOwnedGlobal<TStudents>> OwnStudents;
};
