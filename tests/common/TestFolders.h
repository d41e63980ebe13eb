#pragma once
// Fresh data and program folders for a test, through the program's folder
// overrides; the previous values come back when the object goes.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TestFolders {
public:
    TestFolders();
    ~TestFolders();
    TestFolders(const TestFolders &) = delete;
    TestFolders &operator=(const TestFolders &) = delete;

    QString DataDir() const;     // ends with "/"
    QString ProgramDir() const;  // ends with "/"
    // A file under the temporary root with the given bytes; its folders are made.
    QString WriteFile(const QString &relativePath, const QByteArray &bytes) const;
    QString Root() const { return FRoot.path(); }

private:
    QTemporaryDir FRoot;
    QByteArray FOldData, FOldProgram;
    bool FHadData, FHadProgram;
};
