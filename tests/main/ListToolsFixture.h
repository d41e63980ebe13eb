#pragma once
// A main window showing one category of a tree page whose exercises the
// test writes, with templates in the data file, a scripted editor and a
// save dialog that answers from a queue.

#include <QDir>
#include <QFile>
#include <QTest>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/tools.h"
#include "main/ExerciseList.h"
#include "main/NavigatorPages.h"
#include "main/TTreeViewExUnit.h"
#include "navdata/TreeFiles.h"
#include "platform/Cp1250.h"
#include "platform/StoredPath.h"
#include "tests/common/DrillBuilder.h"
#include "tests/core/PrintQt.h"
#include "tests/main/OpenFixture.h"
#include "tests/main/StartedWindow.h"

class ListTools : public OpenFixture {
protected:
    void SetUp() override
    {
        OpenFixture::SetUp();
        Folders.WriteFile("program/test.lng", "[Main]\r\n");
        ZXOptions.Language.FileName = "test.lng";
        ZXOptions.Program.EditingEnabled = true;
        RegisterExerciseEditor(&Editor);
        // Distinct kind names, the completion kind named as one of the templates.
        for (int i = 0; i < FileTypeCount; ++i) {
            SavedKindNames << FileTypeNames[i];
            FileTypeNames[i] = i == 5 ? QStringLiteral("Uzupełnianie zdań") : QStringLiteral("Rodzaj %1").arg(i);
        }
        for (int i = 0; i < MainTypeCount; ++i) {
            SavedGroupNames << MainTypeNames[i];
            MainTypeNames[i] = QStringLiteral("Grupa %1").arg(i);
        }
        SavedUserDir = UserDrillDir;
        UserDrillDir = Folders.Root() + "/user";
        QDir().mkpath(UserDrillDir);
        WriteTemplates("[MLT]\r\n0=Wybór;Choosing;Wybierz.;Choose.;0;w1.wav;w2.wav;Dod1;Add1\r\n"
                       "1=Słowo;Word;Wpisz słowo.;Type the word.;1;;;;\r\n"
                       "[DIC]\r\n0=Słówka;Words;Przetłumacz.;Translate.;0;;;;\r\n"
                       "1=Krótki;Short;Tylko polecenie\r\n"
                       "[TRA]\r\n0=Tłumaczenie;Translation;Przetłumacz zdanie.;Translate.;1;;;;\r\n"
                       "1=Uzupełnianie zdań;Sentence completion;Uzupełnij.;Complete.;0;;;;\r\n");
        SetSaveFileChooser([this](const QString &start, const QString &, const QString &filter, const QString &suffix,
                                  const QString &name) {
            SaveDialogs << TSaveDialog{start, filter, suffix, name};
            return SaveAnswers.isEmpty() ? QString() : SaveAnswers.takeFirst();
        });
        TreeFile = Folders.Root() + "/trees/T.cat";
        ZXOptions.DrillCategoryFile = TreeFile;
        QDir().mkpath(Folders.Root() + "/trees");
        ASSERT_TRUE(SaveTreeFile(TreeFile, "T;T", {TTreeNodeRec::Category(TTreeNodeData("Drill1.tvt", "Kat", "Cat"))}));
        ListFile = GetListFolder(TreeFile) + "Drill1.tvt";
        QDir().mkpath(GetListFolder(TreeFile));
        ASSERT_TRUE(SaveStringsToFile({}, ListFile));
        // The file browser stands before a page added later.
        Frm->pnDrills->setCurrentWidget(Frm->AddTreePage(TreeFile, "T", true, QString()));
        Frm->pnDrillsChange();
        ASSERT_TRUE(ShowStarted(Frm));
    }
    void TearDown() override
    {
        SetSaveFileChooser(nullptr);
        UserDrillDir = SavedUserDir;
        OpenFixture::TearDown();
        for (int i = 0; i < FileTypeCount; ++i) FileTypeNames[i] = SavedKindNames.value(i);
        for (int i = 0; i < MainTypeCount; ++i) MainTypeNames[i] = SavedGroupNames.value(i);
    }
    void WriteTemplates(const QString &text) { Folders.WriteFile("data/Data/zx50.add", ToCp1250(text)); }

    // An exercise of the exercise folder with questions "name 1", "name 2", ...
    QString Exercise(const QString &bare, quint8 kind, int questions, const QString &description = "Opis")
    {
        TDrillBuilder b(kind);
        b.Description(description);
        for (int i = 1; i <= questions; ++i) b.Item({QStringLiteral("%1 %2").arg(QFileInfo(bare).baseName()).arg(i), {"a"}});
        return b.SaveTo(DrillDir + "/" + bare);
    }
    // A protected exercise of one item, listed alone in the category and selected.
    void ProtectedExercise(const QString &bare, quint8 kind, const TTestItem &item, const QString &password)
    {
        TDrillBuilder b(kind);
        b.Item(item);
        b.Drill().Header.Password = password;
        b.Drill().Header.PP.clear();   // any text but the plain marker protects
        b.SaveTo(DrillDir + "/" + bare);
        Category({bare});
        Select({bare});
    }
    // Lists the files in the category and shows it.
    void Category(const QStringList &bares)
    {
        ASSERT_TRUE(SaveStringsToFile(bares, ListFile));
        for (const bool english : {false, true}) QFile::remove(RowCacheName(ListFile, english));
        TTreeViewEx *view = Frm->CurrentTreeView();
        ASSERT_TRUE(view);
        view->setCurrentItem(view->topLevelItem(0));
        Frm->menuTVDrillsChange(view, view->Selected());
    }
    QStringList ListLines() const
    {
        QStringList lines;
        LoadStringsFromFile(lines, ListFile);
        return lines;
    }
    static TDrill *Load(const QString &path, const QString &password = QString())
    {
        auto *drill = new TDrill;
        drill->LoadFromFile(path, password);
        return drill;
    }
    QString UserFile(const QString &name) const { return UserDrillDir + "/" + name; }
    // A saved question's answers as they are stored, the empty ones too.
    static QStringList AnswersOf(const TQuestionItem &question)
    {
        QStringList answers;
        for (const TAnswerItem &a : question.Answers) answers << a.Answer;
        return answers;
    }

    struct TSaveDialog {
        QString Start, Filter, Suffix, Name;
    };
    QList<TSaveDialog> SaveDialogs;
    QStringList SaveAnswers;
    QString TreeFile, ListFile, SavedUserDir;
    QStringList SavedKindNames, SavedGroupNames;
};
