// A save that fails is shown where the user asked for it, in the interface
// language, with the file and the system's reason; and nothing is reported
// or kept as saved.

#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QPushButton>

#include <optional>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/students.h"
#include "core/ui/tools_ui.h"
#include "main/opt.h"
#include "main/stud.h"
#include "platform/SafeFile.h"
#include "tests/common/ModalScript.h"
#include "tests/main/StudentsFixture.h"
#include "tests/main/TreeEditFixture.h"

namespace {

// The reason as the interface gives it at the moment (Qt's translations follow
// the interface language).
QString NoSpace() { return SystemReason(ENOSPC); }

class OneName : public IInputQuery {
public:
    bool Ask(const QString &, const QString &, QString &value) override
    {
        value = QStringLiteral("Ola");
        return true;
    }
};

struct LanguageCase {
    const char *Name;
    bool English;              // the interface language
    const char *MessageLine;   // the message file's line; "" for none (the built-in text)
    const char *Expected;      // %1 the file
};

void PrintTo(const LanguageCase &c, std::ostream *os) { *os << c.Name; }

class AddStudentOnAFullDisk : public StudentsFixture, public testing::WithParamInterface<LanguageCase> {
protected:
    void SetUp() override
    {
        StudentsFixture::SetUp();
        SavedLanguage = ZXOptions.Language;
    }
    void TearDown() override
    {
        SetSafeWriteLimit(-1);
        SetInputQuery(nullptr);
        FreeMessages();
        ZXOptions.Language = SavedLanguage;
        LoadQtTranslations();
        StudentsFixture::TearDown();
    }
    OneName Query;
    TLanguageRec SavedLanguage;
};

TEST_P(AddStudentOnAFullDisk, SaysWhyInTheInterfaceLanguageAndKeepsTheFile)
{
    const LanguageCase &c = GetParam();
    ZXOptions.Language = c.English ? TLanguageRec{EnglishLanguageName, QStringLiteral("zx50en.lng")}
                                   : TLanguageRec{QStringLiteral("Polski"), QStringLiteral("zx50pl.lng")};
    if (*c.MessageLine) {
        Folders.WriteFile("program/test.msg", QByteArray("[Messages]\r\n") + c.MessageLine + "\r\n");
        LoadMessages("test.msg");
    } else {
        LoadQtTranslations();
    }
    WriteStudents({"DSN", "Ala"});
    const QString file = DataDir + "Data/zx50.sta";
    QByteArray before;
    ASSERT_TRUE(ReadWholeFile(file, before));
    Students->LoadFromFile();
    TStudFrm frm;
    SetInputQuery(&Query);
    SetSafeWriteLimit(0);
    frm.btAddClick();
    SetSafeWriteLimit(-1);
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_EQ(Boxes.Texts[0], QString::fromUtf8(c.Expected).arg(QDir::toNativeSeparators(file)));
    QByteArray after;
    ASSERT_TRUE(ReadWholeFile(file, after));
    EXPECT_EQ(after, before);
    // The student that was not saved is not listed either.
    for (int i = 0; i < frm.lbStudents->count(); ++i) EXPECT_NE(frm.lbStudents->item(i)->text(), "Ola");
}

INSTANTIATE_TEST_SUITE_P(
    Languages, AddStudentOnAFullDisk,
    testing::Values(LanguageCase{"BuiltIn", false, "",
                                 "Nie udało się zapisać pliku \"%1\": Brak wolnego miejsca na urządzeniu"},
                    LanguageCase{"English", true, "hmsgFileNotSaved=The file \"%s\" could not be saved: %s",
                                 "The file \"%1\" could not be saved: No space left on device"}),
    [](const testing::TestParamInfo<LanguageCase> &info) { return std::string(info.param.Name); });

class OptionsOnAFullDisk : public TreeEditFixture {
protected:
    void TearDown() override
    {
        SetSafeWriteLimit(-1);
        TreeEditFixture::TearDown();
    }
};

TEST_F(OptionsOnAFullDisk, OkInTheOptionsShowsTheFailure)
{
    WriteTree("T", {Node("K", "Drill1.tvt")});
    Open("T");
    ASSERT_TRUE(SaveOptions());
    QByteArray before;
    ASSERT_TRUE(ReadWholeFile(OptionsFileName(), before));
    ModalScript options([](QDialog *dialog) {
        auto *frm = qobject_cast<TOptFrm *>(dialog);
        ASSERT_TRUE(frm);
        SetSafeWriteLimit(10);
        frm->btClose->click();
    });
    Boxes.Texts.clear();
    Frm->miOOptionsExecute();
    SetSafeWriteLimit(-1);
    EXPECT_TRUE(options.Ran());
    ASSERT_FALSE(Boxes.Texts.isEmpty());
    EXPECT_TRUE(Boxes.Texts[0].contains(QDir::toNativeSeparators(OptionsFileName()))) << Boxes.Texts[0].toStdString();
    EXPECT_TRUE(Boxes.Texts[0].contains(NoSpace()));
    QByteArray after;
    ASSERT_TRUE(ReadWholeFile(OptionsFileName(), after));
    EXPECT_EQ(after, before);
}

TEST_F(OptionsOnAFullDisk, ANewCategoryThatCannotBeSavedIsShown)
{
    WriteTree("T", {Node("K", "Drill1.tvt")});
    Open("T");
    const QByteArray before = ReadAll(Trees() + "T.cat");
    Names = {{true, "Nowa", "New"}};
    Boxes.Texts.clear();
    // The list file (empty) is written; the tree file is not.
    SetSafeWriteLimit(0);
    Frm->AddCategory(nullptr);
    SetSafeWriteLimit(-1);
    EXPECT_EQ(ReadAll(Trees() + "T.cat"), before);
    ASSERT_FALSE(Boxes.Texts.isEmpty());
    EXPECT_TRUE(Boxes.Texts.last().contains("T.cat")) << Boxes.Texts.last().toStdString();
    EXPECT_TRUE(Boxes.Texts.last().contains(NoSpace()));
}

} // namespace
