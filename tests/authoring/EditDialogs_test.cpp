// The editor's commands with their real dialogs, driven through the modal
// script: the dialog takes the focus from the editor, so the cell editor
// that opened it closes behind it, as it does for the author.

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "authoring/answ.h"
#include "tests/authoring/EditFixture.h"
#include "tests/common/ModalScript.h"

namespace {

enum : quint8 { MLT = 0, WPD = 4 };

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
    ModalScript script([&](QDialog *dialog) {
        auto *frm = qobject_cast<TAnsWFrm *>(dialog);
        ASSERT_NE(frm, nullptr);
        shown = frm->mLista->toPlainText();
        frm->mLista->moveCursor(QTextCursor::End);
        QTest::keyClicks(frm->mLista, QStringLiteral("/be"));
        (c.Ok ? frm->btOK : frm->btCancel)->click();
    });
    QTest::mouseClick(wizard, Qt::LeftButton);
    EXPECT_TRUE(script.Ran());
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

} // namespace
