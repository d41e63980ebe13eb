// The editor's commands with their real dialogs, driven through the modal
// script: the dialog takes the focus from the editor, so the cell editor
// that opened it closes behind it, as it does for the author.

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "authoring/ResList.h"
#include "authoring/answ.h"
#include "authoring/chsFT.h"
#include "authoring/listo.h"
#include "core/ui/ZXMsgBox.h"
#include "tests/authoring/EditFixture.h"
#include "tests/authoring/ResourceArchives.h"
#include "tests/common/ModalScript.h"

namespace {

enum : quint8 { MLT = 0, DIC = 2, WPD = 4, STE = 14, PMD = 16 };

// The button the cell editor shows for one of its actions.
QToolButton *ButtonOf(QLineEdit *editor, const QString &actionName)
{
    for (QToolButton *button : editor->findChildren<QToolButton *>())
        if (button->defaultAction() && button->defaultAction()->objectName() == actionName) return button;
    return nullptr;
}

struct TWizardCase {
    const char *Name;
    quint8 Kind;
    bool Ok;
    const char *Answer;   // what the answer holds afterwards
};
void PrintTo(const TWizardCase &c, std::ostream *os) { *os << c.Name; }

class AnswerWizardDialog : public EditTest, public testing::WithParamInterface<TWizardCase> {};

TEST_P(AnswerWizardDialog, FromTheCellEditor)
{
    const TWizardCase &c = GetParam();
    ASSERT_TRUE(OpenFile(WriteDrill(c.Kind, {{"is", "are"}})));
    QApplication::setActiveWindow(Frm.get());
    Frm->pcDrill->setCurrentWidget(Frm->lQuestions);
    TAnswerList *list = Frm->AnswerList;
    list->setFocus();
    list->OpenEditor(0);
    auto *editor = qobject_cast<QLineEdit *>(list->Editor());
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QToolButton *wizard = ButtonOf(editor, QStringLiteral("AnswerWizardButton"));
    ASSERT_NE(wizard, nullptr);
    QString shown;
    QPointer<QLineEdit> cell(editor);
    bool cellClosed = false;
    ModalScript script([&](QDialog *dialog) {
        auto *frm = qobject_cast<TAnsWFrm *>(dialog);
        ASSERT_NE(frm, nullptr);
        shown = frm->mLista->toPlainText();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        cellClosed = cell.isNull();
        frm->mLista->moveCursor(QTextCursor::End);
        QTest::keyClicks(frm->mLista, QStringLiteral("/be"));
        (c.Ok ? frm->btOK : frm->btCancel)->click();
    });
    QTest::mouseClick(wizard, Qt::LeftButton);
    EXPECT_TRUE(script.Ran());
    EXPECT_TRUE(cellClosed);   // what the author's wizard does to the cell
    EXPECT_EQ(shown, "is");
    EXPECT_EQ(Current().Answers[0].Answer, QString::fromUtf8(c.Answer));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QString::fromUtf8(c.Answer));
    EXPECT_FALSE(list->EditorOpen());
}

INSTANTIATE_TEST_SUITE_P(Cases, AnswerWizardDialog,
                         testing::Values(TWizardCase{"ItemsOk", MLT, true, "is/be"},
                                         TWizardCase{"ItemsCancel", MLT, false, "is"},
                                         TWizardCase{"ItemsWMPDOk", WPD, true, "is/be"},
                                         TWizardCase{"ItemsWMPDCancel", WPD, false, "is"}),
                         [](const auto &info) { return std::string(info.param.Name); });

// --- New: the kind from the choose-kind dialog, as the program installs it ---

struct TNewCase {
    const char *Name;
    const char *Item;   // nullptr: Cancel
    int Kind;           // the kind edited afterwards
};
void PrintTo(const TNewCase &c, std::ostream *os) { *os << c.Name; }

class EditNewDialog : public EditTest, public testing::WithParamInterface<TNewCase> {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        SetEditKindChooser([] { return ChooseFileType(); });
    }
    void TearDown() override
    {
        SetEditKindChooser(nullptr);
        EditTest::TearDown();
    }
};

TEST_P(EditNewDialog, TheChosenKindIsTheNewExercise)
{
    const TNewCase &c = GetParam();
    const QString file = WriteDrill(MLT, {{"is", "are"}});
    ASSERT_TRUE(OpenFile(file));
    ModalScript script([&](QDialog *dialog) {
        auto *frm = qobject_cast<TChsFTFrm *>(dialog);
        ASSERT_NE(frm, nullptr);
        if (!c.Item) return frm->btCancel->click();
        frm->Item(c.Item)->click();
        frm->btOK->click();
    });
    Frm->acNew->trigger();
    EXPECT_TRUE(script.Ran());
    EXPECT_EQ(Frm->Kind, c.Kind);
    EXPECT_EQ(Drill->Header.FileType, c.Kind);
    EXPECT_EQ(Drill->FileName.isEmpty(), c.Item != nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditNewDialog,
                         testing::Values(TNewCase{"Vocabulary", "teItem2", 2}, TNewCase{"Cancel", nullptr, MLT}),
                         [](const auto &info) { return std::string(info.param.Name); });

// A new exercise that nobody has typed into holds nothing to save, whatever
// its kind, also where the kind's first template filled in its instructions.
// The data file is the demo's, whose templates cover the kinds that have them.
class EditNewUntouched : public EditTest, public testing::WithParamInterface<TNewCase> {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        QFile::remove(AddIniFile);
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZX_DEMO_PROGRAM_DIR "/demo-data/Data/zx50.add"), AddIniFile));
        SetEditKindChooser([] { return ChooseFileType(); });
    }
    void TearDown() override
    {
        SetEditKindChooser(nullptr);
        EditTest::TearDown();
    }
    // New in the editor, the kind dialog answered with its item (nullptr: Cancel).
    void NewThrough(const char *item)
    {
        ModalScript script([item](QDialog *dialog) {
            auto *frm = qobject_cast<TChsFTFrm *>(dialog);
            ASSERT_NE(frm, nullptr);
            if (!item) return frm->btCancel->click();
            frm->Item(item)->click();
            frm->btOK->click();
        });
        Frm->acNew->trigger();
        EXPECT_TRUE(script.Ran());
    }
};

TEST_P(EditNewUntouched, AsksNothingOnNewOrClose)
{
    const TNewCase &c = GetParam();
    // Opened by the main window's New, which has a kind of its own.
    OpenNew(MLT);
    NewThrough(c.Item);
    EXPECT_EQ(Frm->Kind, c.Kind);
    EXPECT_FALSE(Frm->Changed);
    NewThrough(c.Item);
    EXPECT_FALSE(Frm->Changed);
    NewThrough(nullptr);
    EXPECT_TRUE(Boxes.Boxes.isEmpty()) << Boxes.Boxes.value(0).Text.toStdString();
    Frm->reject();
    EXPECT_FALSE(Frm->isVisible());
    EXPECT_TRUE(Boxes.Boxes.isEmpty()) << Boxes.Boxes.value(0).Text.toStdString();
}

// Every item of the kind dialog; the three-kind families start at their first template's member.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EditNewUntouched,
    testing::Values(TNewCase{"MLT", "teItem0", 0}, TNewCase{"WRD", "teItem8", 11}, TNewCase{"WPD", "teItem3", 4},
                    TNewCase{"MPD", "teItem1", 1}, TNewCase{"PMD", "teItem13", 16}, TNewCase{"DIC", "teItem2", 2},
                    TNewCase{"STD", "teItem14", 20}, TNewCase{"PHR", "teItem4", 6}, TNewCase{"FIX", "teItem5", 7},
                    TNewCase{"TRA", "teItem6", 9}, TNewCase{"STM", "teItem7", 10}, TNewCase{"STE", "teItem11", 14},
                    TNewCase{"LTM", "teItem10", 13}, TNewCase{"LTE", "teItem9", 12},
                    TNewCase{"LTD", "teItem12", 15}),
    [](const auto &info) { return std::string(info.param.Name); });

// --- every window the editor opens carries a title of its own ---

struct TTitleCase {
    const char *Name;
    int Kind;
    std::function<void(TEditFrm &)> Open;
    const char *Title;
};
void PrintTo(const TTitleCase &c, std::ostream *os) { *os << c.Name; }

class EditWindowTitles : public EditTest, public testing::WithParamInterface<TTitleCase> {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        SetZXMessageBoxes(&RealBoxes);
        SetEditKindChooser([] { return ChooseFileType(); });
    }
    void TearDown() override
    {
        SetEditKindChooser(nullptr);
        EditTest::TearDown();
    }
    TZXMessageBoxes RealBoxes;
    TResourceArchives Archives{Folders.ProgramDir(), Folders.DataDir()};
};

TEST_P(EditWindowTitles, AreTheirOwn)
{
    const TTitleCase &c = GetParam();
    if (c.Kind == MLT) {
        ASSERT_TRUE(OpenFile(WriteDrill(MLT, {{"is", "are/were"}})));
    } else {
        OpenNew(c.Kind).mSTQuestion->setPlainText(QStringLiteral("I [am] (be) here"));
    }
    TEditFrm &frm = *Frm;
    QString title;
    ModalScript script([&title](QDialog *dialog) {
        title = dialog->windowTitle();
        dialog->reject();
    });
    c.Open(frm);
    EXPECT_TRUE(script.Ran());
    EXPECT_EQ(title, QString::fromUtf8(c.Title));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, EditWindowTitles,
    testing::Values(
        TTitleCase{"AllAnswers", MLT, [](TEditFrm &f) { f.acShowAllAnswers->trigger(); }, "Zentarix 5"},
        TTitleCase{"AcceptedSentences", STE, [](TEditFrm &f) { f.SpeedButton5->click(); }, "Zentarix 5"},
        TTitleCase{"TextWizard", STE, [](TEditFrm &f) { f.SpeedButton6->click(); }, "Kreator odpowiedzi"},
        TTitleCase{"NewKind", MLT, [](TEditFrm &f) { f.acNew->trigger(); }, "Type of exercise"},
        // The dialogs keep their own titles when the caller gives none.
        TTitleCase{"ChoiceList", MLT, [](TEditFrm &) { EditListItems(QString(), "a", MLT); }, "Lista wyboru"},
        TTitleCase{"AnswerWizard", MLT, [](TEditFrm &) { InputAnswerText(QString(), "a"); }, "Kreator odpowiedzi"},
        TTitleCase{"NewTemplate", MLT, [](TEditFrm &f) { f.sbSubTypeNewClick(); }, "Nowy szablon"},
        TTitleCase{"ResourcePicker", MLT, [](TEditFrm &) { ChooseResource(1, QString()); }, "Zasoby"}),
    [](const auto &info) { return std::string(info.param.Name); });

// --- the resource picker from the editor's fields ---

class EditPickerTest : public EditTest {
protected:
    // The editor shown and active, with an exercise of the kind; the answers' cells are on the page.
    void Open(quint8 kind, const QList<QStringList> &questions)
    {
        ASSERT_TRUE(OpenFile(WriteDrill(kind, questions)));
        QApplication::setActiveWindow(Frm.get());
        Frm->pcDrill->setCurrentWidget(Frm->lQuestions);
    }
    // Chooses a file of a folder of the open picker as the author does: the
    // folder, a click on the name, OK (or Cancel).
    static void Choose(TResListFrm &frm, const char *folder, const char *name, bool ok)
    {
        frm.tvDirs->setCurrentItem(frm.tvDirs->topLevelItem(frm.Tree.FindFolderNode(QLatin1String(folder))));
        QListWidgetItem *item = frm.lNames->item(frm.FindNameIndex(QLatin1String(name)));
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(frm.lNames->viewport(), Qt::LeftButton, {}, frm.lNames->visualItemRect(item).center());
        (ok ? frm.btOK : frm.Button2)->click();
    }
    TResourceArchives Archives{Folders.ProgramDir(), Folders.DataDir()};
};

struct TSoundCellCase {
    const char *Name;
    quint8 Kind;
    bool Ok;
    const char *Wave;
};
void PrintTo(const TSoundCellCase &c, std::ostream *os) { *os << c.Name; }

class SoundCellPicker : public EditPickerTest, public testing::WithParamInterface<TSoundCellCase> {};

// The sound cell's pick button: the picker takes the focus, the cell editor
// closes behind it, and the chosen name still reaches the answer.
TEST_P(SoundCellPicker, TheChosenSoundReachesTheAnswer)
{
    const TSoundCellCase &c = GetParam();
    Open(c.Kind, {{"is", "are"}});
    TAnswerList *list = Frm->AnswerList;
    list->setFocus();
    QTreeWidgetItem *row = list->topLevelItem(1);
    list->setCurrentItem(row, 2);
    list->editItem(row, 2);
    auto *editor = qobject_cast<QLineEdit *>(list->Editor());
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QToolButton *pick = ButtonOf(editor, QStringLiteral("SoundButton0"));
    ASSERT_NE(pick, nullptr);
    int kind = -1;
    QPointer<QLineEdit> cell(editor);
    bool cellClosed = false;
    ModalScript script([&](QDialog *dialog) {
        auto *frm = qobject_cast<TResListFrm *>(dialog);
        ASSERT_NE(frm, nullptr);
        kind = frm->ResourceKind;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        cellClosed = cell.isNull();
        Choose(*frm, "ANIMALS", "dog.wav", c.Ok);
    });
    QTest::mouseClick(pick, Qt::LeftButton);
    EXPECT_TRUE(script.Ran());
    EXPECT_TRUE(cellClosed);   // what the author's picker does to the cell
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(Current().Answers[1].WaveFile, QString::fromUtf8(c.Wave));
    EXPECT_EQ(list->topLevelItem(1)->text(2), QString::fromUtf8(c.Wave));
    EXPECT_EQ(Frm->LastSound, QString::fromUtf8(c.Wave));
    EXPECT_FALSE(list->EditorOpen());
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundCellPicker,
                         testing::Values(TSoundCellCase{"ItemsOk", MLT, true, "dog.wav"},
                                         TSoundCellCase{"ItemsCancel", DIC, false, ""},
                                         TSoundCellCase{"ItemsWMPDOk", WPD, true, "dog.wav"}),
                         [](const auto &info) { return std::string(info.param.Name); });

// The picture fields: the row's picture of PMD and the question's picture of WPD.
struct TPictureFieldCase {
    const char *Name;
    quint8 Kind;
    std::function<TButtonEdit *(TEditFrm &)> Field;
    std::function<QLabel *(TEditFrm &)> Preview;
    std::function<QString()> Stored;
};
void PrintTo(const TPictureFieldCase &c, std::ostream *os) { *os << c.Name; }

class PictureFieldPicker : public EditPickerTest, public testing::WithParamInterface<TPictureFieldCase> {};

TEST_P(PictureFieldPicker, PickShowsThePreviewAndShowOpensThePicture)
{
    const TPictureFieldCase &c = GetParam();
    Open(c.Kind, {{"cat", "dog"}});
    TButtonEdit *field = c.Field(*Frm);
    int kind = -1;
    {
        ModalScript script([&](QDialog *dialog) {
            auto *frm = qobject_cast<TResListFrm *>(dialog);
            ASSERT_NE(frm, nullptr);
            kind = frm->ResourceKind;
            Choose(*frm, "SHAPES", "circle.jpg", true);
        });
        field->Buttons[0]->trigger();
        EXPECT_TRUE(script.Ran());
    }
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(field->text(), QStringLiteral("circle.jpg"));
    EXPECT_EQ(c.Stored(), QStringLiteral("circle.jpg"));
    EXPECT_EQ(Frm->LastPicture, QStringLiteral("circle.jpg"));
    EXPECT_FALSE(c.Preview(*Frm)->pixmap().isNull());

    // Show: the picture at its own size, modal itself, closed by Esc.
    QString caption;
    QSize size;
    {
        ModalScript script([&](QDialog *dialog) {
            caption = dialog->windowTitle();
            size = dialog->size();
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
        });
        field->Buttons[2]->trigger();
        EXPECT_TRUE(script.Ran());
    }
    EXPECT_EQ(caption, QStringLiteral("circle.jpg"));
    EXPECT_EQ(size, QSize(120, 80));
    EXPECT_TRUE(Boxes.Boxes.isEmpty());

    // A name that resolves to no picture is said, and no window opens.
    field->setText(QStringLiteral("nothing.jpg"));
    bool opened = false;
    QTimer::singleShot(50, [&] { opened = QApplication::activeModalWidget() != nullptr; });
    field->Buttons[2]->trigger();
    QTest::qWait(100);
    EXPECT_FALSE(opened);
    ASSERT_EQ(Boxes.Boxes.size(), 1);
    EXPECT_EQ(Boxes.Boxes[0].Text, QStringLiteral("Nie można wczytać obrazka \"nothing.jpg\"."));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureFieldPicker,
    testing::Values(
        TPictureFieldCase{"PmdRow", PMD, [](TEditFrm &f) { return f.ImgPic[0]; }, [](TEditFrm &f) { return f.Img[0]; },
                          [] { return Drill->Questions[0].Answers[0].Answer.section(u';', 0, 0); }},
        TPictureFieldCase{"WpdQuestion", WPD, [](TEditFrm &f) { return f.ePicture; },
                          [](TEditFrm &f) { return f.imWMPD; }, [] { return Drill->Questions[0].PictureFile; }}),
    [](const auto &info) { return std::string(info.param.Name); });

} // namespace
