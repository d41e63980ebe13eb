// The editor's sound and picture fields: derived names, the picker from the
// field's name or the last one chosen, and what a cancelled picker keeps.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "authoring/EditFields.h"
#include "authoring/ResList.h"
#include "tests/authoring/EditFixture.h"
#include "tests/core/PrintQt.h"

namespace {

// These are the kind numbers passed to OpenNew. In these tests DIC has a question sound and an
// answer list, PMD has rows of pictures and sounds, and STD has separate question and answer
// sounds.
constexpr quint8 DIC = 2, PMD = 16, STD = 20;

struct RowCase {
    const char *name;
    // field is what the field holds, answer is the row's answer text, and extension is added when
    // the name has none; result is what DeriveRowField must return.
    const char *field, *answer, *extension, *result;
};
void PrintTo(const RowCase &c, std::ostream *os) { *os << c.name; }
class RowDerive : public testing::TestWithParam<RowCase> {};

TEST_P(RowDerive, Name)
{
    const RowCase &c = GetParam();
    EXPECT_EQ(DeriveRowField(QString::fromUtf8(c.field), QString::fromUtf8(c.answer), QString::fromUtf8(c.extension)),
              QString::fromUtf8(c.result));
}

// Traced cases: an empty field takes its name from the answer (cat plus .jpg). A non-empty answer
// wins even over a named field, so dog.jpg becomes cat.jpg once the bracketed [a] is dropped. A
// name that already has any extension keeps it, in whatever case. A dot inside a folder part does
// not count as an extension.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowDerive,
    testing::Values(RowCase{"AnswerGivesThePicture", "", "cat", ".jpg", "cat.jpg"},
                    RowCase{"BareNameGetsTheExtension", "cat", "", ".jpg", "cat.jpg"},
                    RowCase{"UpperExtensionStays", "CAT.JPG", "", ".jpg", "CAT.JPG"},
                    RowCase{"OtherExtensionStays", "cat.png", "", ".jpg", "cat.png"},
                    RowCase{"EmptyStaysEmpty", "", "", ".jpg", ""},
                    RowCase{"AnswerWinsOverTheField", "dog.jpg", "[a] cat", ".jpg", "cat.jpg"},
                    RowCase{"SoundGetsMp3", "miau", "", ".mp3", "miau.mp3"},
                    RowCase{"WavSoundStays", "miau.wav", "", ".mp3", "miau.wav"},
                    RowCase{"DotInAFolderIsNoExtension", "a.b\\miau", "", ".mp3", "a.b\\miau.mp3"}),
    [](const testing::TestParamInfo<RowCase> &info) { return std::string(info.param.name); });

TEST(DerivedNames, TheFirstBracketGoes)
{
    // The first bracketed part and the spaces around it are dropped before the extension is added;
    // when nothing is left, the result is empty rather than the bare extension.
    EXPECT_EQ(DerivedResourceName(QStringLiteral("[to] go"), QStringLiteral(".mp3")), QStringLiteral("go.mp3"));
    EXPECT_EQ(DerivedResourceName(QStringLiteral("  [x]  "), QStringLiteral(".mp3")), QString());
}

class EditFieldsTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        // The picker is replaced by a recorder. Each call logs kind|current name in Asked and
        // returns the next queued answer. Once the queue is empty it returns an empty string, and
        // the editor then keeps the field as it was.
        SetResourceChooser([this](int kind, const QString &current) {
            Asked << QString::number(kind) + u'|' + current;
            return Answers.isEmpty() ? QString() : Answers.takeFirst();
        });
    }
    void TearDown() override
    {
        SetResourceChooser(nullptr);
        EditTest::TearDown();
    }
    // The button is looked up by object name among the editor's descendants; an unknown name gives
    // nullptr.
    QToolButton *Button(const char *name) const { return Frm->findChild<QToolButton *>(QLatin1String(name)); }
    QStringList Asked, Answers;
};

TEST_F(EditFieldsTest, TheQuestionSoundIsDerivedFromItsText)
{
    TEditFrm &frm = OpenNew(DIC);
    frm.eQuestion->setPlainText(QStringLiteral("[to] go"));
    // Button 1 derives the name from the question text, dropping the bracketed part, instead of
    // opening the picker.
    emit frm.eWave->ButtonClick(1);
    EXPECT_EQ(frm.eWave->text(), QStringLiteral("go.mp3"));
    EXPECT_EQ(Current().WaveFile, QStringLiteral("go.mp3"));
}

TEST_F(EditFieldsTest, PictureRowButtonsDeriveByName)
{
    TEditFrm &frm = OpenNew(PMD);
    frm.ImgAnswer[1]->setText(QStringLiteral("cat"));
    // PMDA21 acts on ImgPic[1], PMDB31 on ImgSound[2] and PMDA41 on ImgPic[3], and each one
    // derives a name. PMDA50 instead opens the picker, which is asked with kind 1 and an empty
    // name.
    Button("PMDA21")->click();
    EXPECT_EQ(frm.ImgPic[1]->text(), QStringLiteral("cat.jpg"));
    frm.ImgSound[2]->setText(QStringLiteral("miau"));
    Button("PMDB31")->click();
    EXPECT_EQ(frm.ImgSound[2]->text(), QStringLiteral("miau.mp3"));
    frm.ImgPic[3]->setText(QStringLiteral("cat.png"));
    Button("PMDA41")->click();
    EXPECT_EQ(frm.ImgPic[3]->text(), QStringLiteral("cat.png"));
    Button("PMDA50")->click();
    EXPECT_EQ(Asked, QStringList({"1|"}));
}

TEST_F(EditFieldsTest, ThePickerStartsAtTheLastNameOfItsKind)
{
    TEditFrm &frm = OpenNew(STD);
    Answers = {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")};
    // The question sound field starts empty, so the first picker is asked with no name. The answer
    // sound field is then offered a.mp3, the last sound chosen, and the instruction sound is
    // offered b.mp3. Sounds are kind 0.
    emit frm.eSTDQuestionSound->ButtonClick(0);
    emit frm.eSTDAnswerSound->ButtonClick(0);
    EXPECT_EQ(frm.eSTDQuestionSound->text(), QStringLiteral("a.mp3"));
    EXPECT_EQ(frm.LastSound, QStringLiteral("b.mp3"));
    emit frm.eSoundInstr->ButtonClick(0);
    EXPECT_EQ(Asked, QStringList({"0|", "0|a.mp3", "0|b.mp3"}));
    // A new showing forgets the names.
    frm.hide();
    // Showing the window again after hiding it clears LastSound.
    frm.show();
    EXPECT_TRUE(frm.LastSound.isEmpty());
}

TEST_F(EditFieldsTest, CancelKeepsTheFieldAndTheLastName)
{
    TEditFrm &frm = OpenNew(PMD);
    Answers = {QStringLiteral("dog.jpg")};
    // The first picker answers dog.jpg. The second finds the queue empty, which acts as a cancel
    // and leaves kept.jpg and LastPicture as they were. The sound picker then starts empty,
    // because the last picture is never offered to a sound field.
    emit frm.ImgPic[0]->ButtonClick(0);
    frm.ImgPic[1]->setText(QStringLiteral("kept.jpg"));
    emit frm.ImgPic[1]->ButtonClick(0);
    EXPECT_EQ(frm.ImgPic[1]->text(), QStringLiteral("kept.jpg"));
    EXPECT_EQ(frm.LastPicture, QStringLiteral("dog.jpg"));
    emit frm.ImgSound[0]->ButtonClick(0);
    EXPECT_TRUE(frm.LastSound.isEmpty());
    EXPECT_EQ(Asked, QStringList({"1|", "1|kept.jpg", "0|"}));
}

TEST_F(EditFieldsTest, TheAnswerListSoundColumn)
{
    TEditFrm &frm = OpenNew(DIC);
    TAnswerList *list = frm.AnswerList;
    ASSERT_NE(list, nullptr);
    QTreeWidgetItem *row = list->topLevelItem(0);
    ASSERT_NE(row, nullptr);
    list->setCurrentItem(row, 1);
    row->setText(1, QStringLiteral("[a] house"));
    // With the sound cell empty, signal index 1 derives house.mp3 from the answer in column 1;
    // index 0 then opens the picker, starting at that derived name.
    emit list->SoundButtonClicked(1);
    EXPECT_EQ(row->text(2), QStringLiteral("house.mp3"));
    EXPECT_EQ(Current().Answers[0].WaveFile, QStringLiteral("house.mp3"));
    Answers = {QStringLiteral("dom.wav")};
    emit list->SoundButtonClicked(0);
    EXPECT_EQ(Asked, QStringList({"0|house.mp3"}));
    EXPECT_EQ(Current().Answers[0].WaveFile, QStringLiteral("dom.wav"));
}

} // namespace
