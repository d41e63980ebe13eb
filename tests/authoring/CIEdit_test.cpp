// The comment-set editor: its fields over its own set, the close question,
// a file read only in part and a save that fails.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "authoring/CIEdit.h"
#include "authoring/Edit.h"
#include "authoring/ResList.h"
#include "core/cfg.h"
#include "core/ui/ZXMsgBox.h"
#include "tests/common/ModalScript.h"
#include "tests/common/RecordingBoxes.h"
#include "tests/common/TestFolders.h"
#include "tests/core/PrintQt.h"

namespace {

// Each test gets a fresh data folder, and the process-wide DataDir points at it. Every message box
// goes to Boxes, which records its text, button set and icon and answers from Boxes.Answers.
class CIEditTest : public testing::Test {
protected:
    void SetUp() override
    {
        // DataDir is global, so it is saved before being overridden and put back in TearDown.
        // Without this, later tests would see a temporary folder that no longer exists.
        SavedData = DataDir;
        DataDir = Folders.DataDir();
        // WriteSet writes its sets into this Comments folder, so the folder must exist before any
        // set is written.
        QDir().mkpath(DataDir + QStringLiteral("Comments"));
        SetZXMessageBoxes(&Boxes);
    }
    void TearDown() override
    {
        // Both hooks are cleared before the fixture's members are destroyed, so no global pointer
        // is left aimed at the dead Boxes or at a test's lambda.
        SetZXMessageBoxes(nullptr);
        SetResourceChooser(nullptr);
        DataDir = SavedData;
    }
    // Builds a set with one comment per text, each with the wave name text + ".wav" (for example
    // "Brawo" gives "Brawo.wav"). It writes the set's bytes to Comments/name and returns the
    // written path.
    QString WriteSet(const QString &name, const QStringList &texts, const QString &d1 = QStringLiteral("Pochwały"),
                     const QString &d2 = QStringLiteral("Praise"))
    {
        TComments set;
        for (const QString &text : texts) set.Add().Comment = {text, text + QStringLiteral(".wav")};
        set.Description1 = d1;
        set.Description2 = d2;
        return Folders.WriteFile(QStringLiteral("data/Comments/") + name, set.SaveToBytes());
    }
    // Reads the set back from disk with the same two numbers the tests give LoadSet. Tests
    // therefore check what was saved, not the form's in-memory copy.
    TComments Stored(const QString &name)
    {
        TComments set;
        set.LoadFromFile(1, 0, name);
        return set;
    }

    TestFolders Folders;
    RecordingBoxes Boxes;
    QString SavedData;
};

// A one-comment set opens on index 0, and the counter is one-based, so index 0 of 1 reads "Item 1
// of 1". No box is shown and nothing counts as changed yet.
TEST_F(CIEditTest, ShowsTheFirstCommentWithItsCounter)
{
    WriteSet(QStringLiteral("ZComm_0.gra"), {QStringLiteral("Brawo")});
    TCIEditFrm frm;
    frm.LoadSet(1, 0, QString());
    EXPECT_EQ(frm.Set.CurrentIndex, 0);
    EXPECT_EQ(frm.mComment->toPlainText(), QStringLiteral("Brawo"));
    EXPECT_EQ(frm.eWave->text(), QStringLiteral("Brawo.wav"));
    EXPECT_EQ(frm.lItem->text(), QStringLiteral("Item 1 of 1"));
    EXPECT_EQ(frm.d1->text(), QStringLiteral("Pochwały"));
    EXPECT_FALSE(frm.Changed);
    EXPECT_TRUE(Boxes.Texts.isEmpty());
    EXPECT_EQ(frm.size(), QSize(452, 331));
    EXPECT_EQ(frm.acQAdd->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    EXPECT_EQ(frm.acQDelete->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(frm.acSave->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
}

TEST_F(CIEditTest, NavigationAddAndDelete)
{
    WriteSet(QStringLiteral("ZComm_0.gra"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    TCIEditFrm frm;
    frm.LoadSet(1, 0, QString());
    struct Step {
        QAction *action;
        int index;
        const char *text;
    };
    // Each step gives the index and text expected after the action. Prev at index 0 stays at 0 and
    // Next at the last index stays at 2. Add appends an empty comment at 3, and Delete there falls
    // back to 2 ("c"). The last Prev gives index 1, which the counter shows as "Item 2 of 3".
    const Step steps[] = {{frm.acQPrev, 0, "a"}, {frm.acQNext, 1, "b"}, {frm.acQLast, 2, "c"},
                          {frm.acQNext, 2, "c"}, {frm.acQFirst, 0, "a"}, {frm.acQAdd, 3, ""},
                          {frm.acQDelete, 2, "c"}, {frm.acQPrev, 1, "b"}};
    for (const Step &s : steps) {
        s.action->trigger();
        EXPECT_EQ(frm.Set.CurrentIndex, s.index) << s.action->objectName().toStdString();
        EXPECT_EQ(frm.mComment->toPlainText(), QString::fromUtf8(s.text));
    }
    EXPECT_EQ(frm.lItem->text(), QStringLiteral("Item 2 of 3"));
    EXPECT_TRUE(frm.Changed);
}

// Once the only comment is deleted the index is -1. Typing then creates no comment (Count stays
// 0), and navigation and Delete leave -1 unchanged. Only after Add does typed text land in Set[0].
TEST_F(CIEditTest, DeletingTheOnlyCommentLeavesNothingToType)
{
    WriteSet(QStringLiteral("ZComm_0.gra"), {QStringLiteral("only")});
    TCIEditFrm frm;
    frm.LoadSet(1, 0, QString());
    frm.acQDelete->trigger();
    EXPECT_EQ(frm.Set.CurrentIndex, -1);
    EXPECT_EQ(frm.mComment->toPlainText(), QString());
    EXPECT_EQ(frm.eWave->text(), QString());
    frm.mComment->setPlainText(QStringLiteral("typed"));
    frm.eWave->setText(QStringLiteral("typed.wav"));
    EXPECT_EQ(frm.Set.Count(), 0);
    for (QAction *a : {frm.acQFirst, frm.acQPrev, frm.acQNext, frm.acQLast, frm.acQDelete}) a->trigger();
    EXPECT_EQ(frm.Set.CurrentIndex, -1);
    frm.acQAdd->trigger();
    frm.mComment->setPlainText(QStringLiteral("new"));
    EXPECT_EQ(frm.Set[0].Comment.Str, QStringLiteral("new"));
}

// The set has no comments at all, so only the description edit can set Changed. A successful save
// clears it.
TEST_F(CIEditTest, EditingADescriptionAloneIsAChange)
{
    WriteSet(QStringLiteral("ZComm_0.gra"), {});
    TCIEditFrm frm;
    frm.LoadSet(1, 0, QString());
    EXPECT_FALSE(frm.Changed);
    frm.d2->setText(QStringLiteral("Well done"));
    EXPECT_TRUE(frm.Changed);
    ASSERT_TRUE(frm.SaveExecute());
    EXPECT_FALSE(frm.Changed);
    EXPECT_EQ(Stored(QStringLiteral("ZComm_0.gra")).Description2, QStringLiteral("Well done"));
}

// Closing a changed new set asks with button set 3 (Yes, No, Cancel). Answering Yes while a
// description is empty shows a second box and keeps the window open, with no file written. Cancel
// and a box closed without an answer (None) also keep it open. Once both descriptions are filled,
// Yes saves and closes.
TEST_F(CIEditTest, ANewSetAsksOnCloseAndNeedsBothDescriptions)
{
    TCIEditFrm frm;
    frm.LoadSet(1, 0, QStringLiteral("Nowy.gra"));
    frm.Changed = true;
    frm.show();
    Boxes.Answers = {ZXResultYes};
    frm.done(QDialog::Rejected);
    EXPECT_TRUE(frm.isVisible());
    ASSERT_EQ(Boxes.Texts.size(), 2);
    EXPECT_EQ(Boxes.Texts[0], QStringLiteral("Komentarze zostały zmienione. Zapisać zmiany?"));
    EXPECT_EQ(Boxes.ButtonSets[0], 3);
    EXPECT_EQ(Boxes.Texts[1], QStringLiteral("You have to specify both descriptions"));
    EXPECT_FALSE(QFileInfo::exists(DataDir + QStringLiteral("Comments/Nowy.gra")));

    for (int answer : {int(ZXResultCancel), int(ZXResultNone)}) {
        Boxes.Answers = {answer};
        frm.done(QDialog::Rejected);
        EXPECT_TRUE(frm.isVisible());
    }
    frm.d1->setText(QStringLiteral("Nowy"));
    frm.d2->setText(QStringLiteral("New"));
    Boxes.Answers = {ZXResultYes};
    frm.done(QDialog::Rejected);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(Stored(QStringLiteral("Nowy.gra")).Description1, QStringLiteral("Nowy"));
}

// Answering No closes the window, and the stored set still holds "old".
TEST_F(CIEditTest, NoClosesWithoutWriting)
{
    const QString path = WriteSet(QStringLiteral("ZComm_0.gra"), {QStringLiteral("old")});
    TCIEditFrm frm;
    frm.LoadSet(1, 0, QString());
    frm.show();
    frm.mComment->setPlainText(QStringLiteral("changed"));
    Boxes.Answers = {ZXResultNo};
    frm.done(QDialog::Rejected);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(Stored(QStringLiteral("ZComm_0.gra"))[0].Comment.Str, QStringLiteral("old"));
}

TEST_F(CIEditTest, AFileCutShortIsSaidAndAskedBeforeItIsReplaced)
{
    const QString path = WriteSet(QStringLiteral("ZComm_0.gra"), {QStringLiteral("one"), QStringLiteral("two")});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    // Dropping the last 4 bytes ends the file partway through the set. Load reports this once,
    // naming the path, yet still yields both comments.
    const QByteArray cut = whole.left(whole.size() - 4);
    file.resize(cut.size());
    file.close();

    TCIEditFrm frm;
    frm.LoadSet(1, 0, QString());
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_TRUE(Boxes.Texts[0].contains(path)) << Boxes.Texts[0].toStdString();
    EXPECT_EQ(frm.Set.Count(), 2);
    frm.d2->setText(QStringLiteral("Praise"));

    // The first save over the cut file asks before replacing it. No refuses the save, so it
    // returns false, Changed stays set and the file keeps its cut bytes.
    Boxes.Answers = {ZXResultNo};
    EXPECT_FALSE(frm.SaveExecute());
    EXPECT_TRUE(frm.Changed);
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), cut);
    again.close();

    Boxes.Answers = {ZXResultYes};
    EXPECT_TRUE(frm.SaveExecute());
    EXPECT_EQ(Stored(QStringLiteral("ZComm_0.gra")).Description2, QStringLiteral("Praise"));
    // This records the box count after the accepted save. The next save must add no box, so the
    // question is asked only until one replacement has been accepted.
    const int asked = int(Boxes.Texts.size());
    frm.mComment->setPlainText(QStringLiteral("once more"));
    EXPECT_TRUE(frm.SaveExecute());
    EXPECT_EQ(Boxes.Texts.size(), asked);
}

TEST_F(CIEditTest, AFailedSaveIsShownAndKeepsTheChange)
{
    WriteSet(QStringLiteral("ZComm_0.gra"), {QStringLiteral("one")});
    TCIEditFrm frm;
    frm.LoadSet(1, 0, QString());
    frm.mComment->setPlainText(QStringLiteral("edited"));
    // A folder in the file's place cannot be written over.
    frm.Set.FileName = DataDir + QStringLiteral("Comments");
    EXPECT_FALSE(frm.SaveExecute());
    EXPECT_TRUE(frm.Changed);
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_EQ(Boxes.Icons[0], 2);
}

TEST_F(CIEditTest, TheSoundComesFromThePicker)
{
    WriteSet(QStringLiteral("ZComm_0.gra"), {QStringLiteral("one")});
    QStringList asked;
    QString answer = QStringLiteral("brawo.mp3");
    // The chooser records each call as "kind|current" and returns answer. The second call returns
    // an empty string, after which Wave keeps "brawo.mp3", so an empty pick changes nothing.
    SetResourceChooser([&](int kind, const QString &current) {
        asked << QString::number(kind) + u'|' + current;
        return answer;
    });
    TCIEditFrm frm;
    frm.LoadSet(1, 0, QString());
    // The signal is emitted directly, which stands in for a click on the field's button 0.
    emit frm.eWave->ButtonClick(0);
    answer.clear();
    emit frm.eWave->ButtonClick(0);
    EXPECT_EQ(asked, QStringList({"0|one.wav", "0|brawo.mp3"}));
    EXPECT_EQ(frm.Set[0].Comment.Wave, QStringLiteral("brawo.mp3"));
}

// Both entry points open the form modally. ModalScript acts on the dialog while it is open: it
// records the caption and the first comment, then closes through btkoniec. Only the Changed
// variant makes that close ask its question (answered No), so exactly one box is expected there
// and none otherwise.
TEST_F(CIEditTest, TheEntryPointsOpenTheWindowModally)
{
    WriteSet(QStringLiteral("ZComm_1.inv"), {QStringLiteral("Źle")});
    for (bool changed : {false, true}) {
        Boxes.Texts.clear();
        Boxes.Answers = {ZXResultNo};
        QString caption, text;
        ModalScript script([&](QDialog *dialog) {
            auto *frm = static_cast<TCIEditFrm *>(dialog);
            caption = frm->windowTitle();
            text = frm->mComment->toPlainText();
            frm->btkoniec->click();
        });
        if (changed)
            EditCommentSetChanged(0, 1, QStringLiteral("Edit invectives: x"), QString());
        else
            EditCommentSet(0, 1, QStringLiteral("Edit invectives: x"), QString());
        EXPECT_TRUE(script.Ran());
        EXPECT_EQ(caption, QStringLiteral("Edit invectives: x"));
        EXPECT_EQ(text, QStringLiteral("Źle"));
        EXPECT_EQ(Boxes.Texts.size(), changed ? 1 : 0);
    }
}

} // namespace
