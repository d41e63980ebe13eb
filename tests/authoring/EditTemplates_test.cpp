// The editor's kind templates: the box of a family, the kind and code a
// choice gives, applying instructions, and the template dialog's writes.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "authoring/typeedit.h"
#include "platform/IniFile.h"
#include "tests/authoring/EditFixture.h"
#include "tests/common/ModalScript.h"
#include "tests/core/PrintQt.h"

namespace {

// Kind numbers used by the template sections and expectations below.
constexpr quint8 MLT = 0, DIC = 2, DEP = 3, FIL = 5, FIX = 7, TRA = 9, DEE = 17;

class EditTemplatesTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        // Template values are split on ';' into nine fields: two names, two instructions, the
        // flag, two sounds and two additional texts. Shorter values leave the rest empty, as
        // JoinTemplateValue's padding below shows.
        WriteAddFile({"[Languages]", "0=polski", "[Exam levels]", "0=A1",
                      "[DIC]", "0=Słówka;Words;Przetłumacz.;Translate.;1;pl.mp3;en.mp3",
                      "1=Zależne;Dependent;Dopasuj.;Match.;1", "2=Wyrażenia;Phrases;Ułóż.;Arrange.;0",
                      "3=Inne;Other;Inaczej.;Otherwise.;0",
                      "[TRA]", "0=Tłumaczenie;Translation;Przetłumacz zdanie.;Translate the sentence.;0",
                      "[FIX]", "0=Podane;Given;Uzupełnij.;Complete.;1;;;Słowo:;Word:"});
    }
    // Re-reads the add file each time, so writes made by the editor are seen.
    TIniFile AddFile() const { return TIniFile(AddIniFile); }
    // Setting the index runs the editor's own handling of a template choice, just as the user
    // picking it would.
    void Choose(TEditFrm &frm, int index) { frm.cbSubType->setCurrentIndex(index); }
    QStringList BoxItems(const TEditFrm &frm) const
    {
        QStringList items;
        for (int i = 0; i < frm.cbSubType->count(); ++i) items << frm.cbSubType->itemText(i);
        return items;
    }
};

// One template choice: the kind opened, the box index chosen, and the kind and code expected
// afterwards.
struct ChoiceCase {
    const char *name;
    quint8 kind;
    int index;
    quint8 becomes;
    int code;
};
void PrintTo(const ChoiceCase &c, std::ostream *os) { *os << c.name; }

class TemplateChoice : public EditTemplatesTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(TemplateChoice, KindAndCode)
{
    const ChoiceCase &c = GetParam();
    TEditFrm &frm = OpenNew(c.kind);
    Choose(frm, c.index);
    EXPECT_EQ(frm.Kind, c.becomes);
    EXPECT_EQ(Drill->Header.FileType, c.becomes);
    // The expected codes fit (box index + 1) × 100 + the template's flag: index 1 with flag 1
    // gives 201, and index 2 with flag 0 gives 300.
    EXPECT_EQ(Drill->Header.WordField2, c.code);
    EXPECT_TRUE(frm.Changed);
}

INSTANTIATE_TEST_SUITE_P(Choices, TemplateChoice,
                         testing::Values(ChoiceCase{"DicSecondIsDep", DIC, 1, DEP, 201},
                                         ChoiceCase{"DicThirdIsDee", DIC, 2, DEE, 300},
                                         ChoiceCase{"DicFourthIsDic", DEE, 3, DIC, 400}),
                         [](const testing::TestParamInfo<ChoiceCase> &info) { return std::string(info.param.name); });

TEST_F(EditTemplatesTest, ANewExerciseTakesItsFirstTemplate)
{
    TEditFrm &frm = OpenNew(FIL);
    // A new FIL exercise takes the first [TRA] template and becomes TRA; its code is 100, from
    // index 0 and flag 0.
    EXPECT_EQ(frm.Kind, TRA);
    EXPECT_EQ(Drill->Header.Instruction1.Str, QStringLiteral("Przetłumacz zdanie."));
    EXPECT_EQ(Drill->Header.Instruction2.Str, QStringLiteral("Translate the sentence."));
    EXPECT_EQ(Drill->Header.WordField2, 100);
    EXPECT_FALSE(frm.cbInsertCorrect->isChecked());
}

TEST_F(EditTemplatesTest, SoundsAndAdditionalTextsComeWithTheTemplate)
{
    TEditFrm &frm = OpenNew(FIX);
    // Fields eight and nine of the FIX template fill the two additional texts; fields six and
    // seven of the DIC template fill the two instruction sounds.
    EXPECT_EQ(frm.c1->text(), QStringLiteral("Słowo:"));
    EXPECT_EQ(Drill->Header.Additional2.Str, QStringLiteral("Word:"));
    TEditFrm &dic = OpenNew(DIC);
    EXPECT_EQ(dic.eSoundInstr->text(), QStringLiteral("pl.mp3"));
    EXPECT_EQ(Drill->Header.Instruction2.Wave, QStringLiteral("en.mp3"));
}

TEST_F(EditTemplatesTest, NoTemplateStoresTheFlagAlone)
{
    TEditFrm &frm = OpenNew(MLT);
    // The setup writes no MLT section, so the box is empty.
    EXPECT_EQ(frm.cbSubType->count(), 0);
    frm.cbInsertCorrect->setChecked(false);
    frm.cbInsertCorrect->setChecked(true);
    // With no template, the code is the flag alone: 1 when ticked.
    EXPECT_EQ(Drill->Header.WordField2, 1);
}

TEST_F(EditTemplatesTest, LoadingSelectsTheStoredTemplate)
{
    // Code 201 is written into the file, so loading must pick box index 1 and tick the flag.
    const QString file = WriteDrill(DEP, {{"a"}}, QString(), 0, [](TDrill &d) { d.Header.WordField2 = 201; });
    ASSERT_TRUE(OpenFile(file));
    EXPECT_EQ(Frm->cbSubType->currentIndex(), 1);
    EXPECT_TRUE(Frm->cbInsertCorrect->isChecked());
    EXPECT_EQ(Frm->Kind, DEP);
    // Loading selects the template without marking the exercise changed.
    EXPECT_FALSE(Frm->Changed);
    // Attached after loading: a choice now changes the exercise.
    Choose(*Frm, 2);
    EXPECT_EQ(Drill->Header.FileType, DEE);
}

TEST_F(EditTemplatesTest, FixedInstructionsAreFilledOnlyWhenBothAreEmpty)
{
    TEditFrm &frm = OpenNew(DIC);
    frm.cbNoMix->setChecked(true);
    frm.i1->clear();
    frm.i2->clear();
    // Both instructions are empty, and the first choice fills only the first one; the second
    // choice then leaves them alone because they are no longer both empty.
    Choose(frm, 1);
    EXPECT_EQ(frm.i1->text(), QStringLiteral("Dopasuj."));
    EXPECT_EQ(frm.i2->text(), QString());
    Choose(frm, 2);
    EXPECT_EQ(frm.i1->text(), QStringLiteral("Dopasuj."));
    EXPECT_EQ(frm.i2->text(), QString());
}

TEST_F(EditTemplatesTest, EnglishInterfaceListsTheSecondNames)
{
    // With the English interface, the box lists the second names; clearing the language and
    // refilling gives the first names again.
    ZXOptions.Language.Name = EnglishLanguageName;
    TEditFrm &frm = OpenNew(DIC);
    EXPECT_EQ(BoxItems(frm), QStringList({"Words", "Dependent", "Phrases", "Other"}));
    ZXOptions.Language.Name.clear();
    frm.FillTemplates(DIC);
    EXPECT_EQ(BoxItems(frm).first(), QStringLiteral("Słówka"));
}

TEST_F(EditTemplatesTest, KeysOutOfOrderApplyWhatTheBoxShows)
{
    // The keys appear in the file as 0, 2, 1; the box follows the file order, and a choice applies
    // the entry shown at that position.
    WriteAddFile({"[MLT]", "0=Zero;Zero;I0;E0;0", "2=Dwa;Two;I2;E2;0", "1=Jeden;One;I1;E1;1"});
    TEditFrm &frm = OpenNew(MLT);
    EXPECT_EQ(BoxItems(frm), QStringList({"Zero", "Dwa", "Jeden"}));
    Choose(frm, 1);
    EXPECT_EQ(frm.i1->text(), QStringLiteral("I2"));
    Choose(frm, 2);
    EXPECT_EQ(frm.i2->text(), QStringLiteral("E1"));
    // Index 2 shows key 1 with flag 1, so the code is 3 × 100 + 1 = 301.
    EXPECT_EQ(Drill->Header.WordField2, 301);
}

TEST_F(EditTemplatesTest, ANewTemplateTakesTheNextKey)
{
    WriteAddFile({"[TRA]", "0=A;A;a;a;0", "1=B;B;b;b;0", "2=C;C;c;c;0"});
    TEditFrm &frm = OpenNew(TRA);
    frm.i1->setText(QStringLiteral("Moja instrukcja"));
    frm.i2->setText(QStringLiteral("My instruction"));
    QString shownInstruction;
    // Runs inside the modal template dialog: it records the instruction it was given and checks
    // that OK needs both names and that the additional fields stay hidden for TRA.
    ModalScript script([&](QDialog *dialog) {
        auto &dlg = *static_cast<TTypeEditFrm *>(dialog);
        shownInstruction = dlg.ePrimInstr->text();
        EXPECT_FALSE(dlg.btOK->isEnabled());
        dlg.ePrim->setText(QStringLiteral("Nowy"));
        dlg.eSec->setText(QStringLiteral("New"));
        EXPECT_TRUE(dlg.btOK->isEnabled());
        EXPECT_FALSE(dlg.eAdd1->isVisibleTo(&dlg));
        dlg.btOK->click();
    });
    frm.sbSubTypeNew->click();
    EXPECT_TRUE(script.Ran());
    EXPECT_EQ(shownInstruction, QStringLiteral("Moja instrukcja"));
    // Keys 0 to 2 are taken, so the new template is stored under 3, with the editor's instructions
    // and all nine fields written.
    EXPECT_EQ(AddFile().ReadString("TRA", "3", ""), QStringLiteral("Nowy;New;Moja instrukcja;My instruction;0;;;;"));
    EXPECT_EQ(BoxItems(frm).size(), 4);
    // The box grows to four entries but keeps its current choice.
    EXPECT_EQ(frm.cbSubType->currentIndex(), 0);
}

TEST_F(EditTemplatesTest, CancelWritesNothing)
{
    TEditFrm &frm = OpenNew(TRA);
    // The file's bytes are compared, so any write at all, even an identical one, would be caught.
    const QByteArray before = AddFile().ToBytes();
    ModalScript script([](QDialog *dialog) { static_cast<TTypeEditFrm *>(dialog)->btCancel->click(); });
    frm.sbSubTypeNew->click();
    EXPECT_TRUE(script.Ran());
    EXPECT_EQ(AddFile().ToBytes(), before);
}

TEST_F(EditTemplatesTest, EditingStoresTheEditorsFlag)
{
    TEditFrm &frm = OpenNew(DIC);
    // Index 1 stores flag 1; unticking it in the editor must be what the dialog shows and what is
    // written.
    Choose(frm, 1); // stored flag "1"
    frm.cbInsertCorrect->setChecked(false);
    bool shownTicked = true;
    ModalScript script([&](QDialog *dialog) {
        auto &dlg = *static_cast<TTypeEditFrm *>(dialog);
        shownTicked = dlg.cbInsertCorrect->isChecked();
        dlg.btOK->click();
    });
    frm.sbSubtypeEdit->click();
    EXPECT_TRUE(script.Ran());
    EXPECT_FALSE(shownTicked);
    EXPECT_EQ(AddFile().ReadString("DIC", "1", ""), QStringLiteral("Zależne;Dependent;Dopasuj.;Match.;0;;;;"));
    // Only the edited entry is rewritten in nine-field form; the other entries keep their text.
    EXPECT_EQ(AddFile().ReadString("DIC", "3", ""), QStringLiteral("Inne;Other;Inaczej.;Otherwise.;0"));
}

TEST_F(EditTemplatesTest, ALongTemplateSurvivesAnEdit)
{
    // Long names, instructions and additional texts make a value of over 3000 characters.
    const QString instruction(1000, QLatin1Char('i')), name(250, QLatin1Char('n')), extra(250, QLatin1Char('x'));
    const QString value = name + u';' + name + u';' + instruction + u';' + instruction + QStringLiteral(";1;") + extra
                          + u';' + extra + u';' + extra + u';' + extra;
    ASSERT_GT(value.size(), 3000);
    WriteAddFile({"[FIX]", "0=" + value});
    TEditFrm &frm = OpenNew(FIX);
    EXPECT_EQ(frm.i1->text(), instruction);
    ModalScript script([](QDialog *dialog) { static_cast<TTypeEditFrm *>(dialog)->btOK->click(); });
    frm.sbSubtypeEdit->click();
    EXPECT_TRUE(script.Ran());
    // OK with no change writes the long value back exactly as it was.
    EXPECT_EQ(AddFile().ReadString("FIX", "0", ""), value);
}

TEST_F(EditTemplatesTest, AFailedWriteIsShown)
{
    TEditFrm &frm = OpenNew(TRA);
    // A folder in the data file's place cannot be replaced.
    AddIniFile = DataDir + QStringLiteral("Data");
    ModalScript script([](QDialog *dialog) {
        auto &dlg = *static_cast<TTypeEditFrm *>(dialog);
        for (QLineEdit *e : {dlg.ePrim, dlg.eSec, static_cast<QLineEdit *>(dlg.ePrimInstr),
                             static_cast<QLineEdit *>(dlg.eSecInstr)})
            e->setText(QStringLiteral("x"));
        dlg.btOK->click();
    });
    // Boxes shown before the click are cleared, so the count covers only the failed write.
    Boxes.Boxes.clear();
    frm.sbSubTypeNew->click();
    EXPECT_TRUE(script.Ran());
    ASSERT_EQ(Boxes.Boxes.size(), 1);
    // The failed write leaves the box with its one template.
    EXPECT_EQ(frm.cbSubType->count(), 1);
}

TEST(TemplateDialog, OkNeedsBothNamesAndInstructionsAndNoSeparator)
{
    TTypeEditFrm dlg;
    TTemplateFields f;
    f.FirstName = QStringLiteral("Pl");
    f.SecondName = QStringLiteral("En");
    f.FirstInstruction = QStringLiteral("Zrób.");
    dlg.SetFields(f);
    // The second instruction is still empty, so OK is disabled.
    EXPECT_FALSE(dlg.btOK->isEnabled());
    dlg.eSecInstr->setText(QStringLiteral("Do it."));
    EXPECT_TRUE(dlg.btOK->isEnabled());
    // A ';' in an additional field would split the stored value, so it disables OK.
    dlg.eAdd1->setText(QStringLiteral("a;b"));
    EXPECT_FALSE(dlg.btOK->isEnabled());
    dlg.eAdd1->clear();
    // Typing a ';' is filtered out of the field, unlike `setText` above.
    QTest::keyClicks(dlg.eAdd2, QStringLiteral("x;y"));
    EXPECT_EQ(dlg.eAdd2->text(), QStringLiteral("xy"));
    EXPECT_TRUE(dlg.btOK->isEnabled());
    // The joined value has nine fields, with the flag 0 in fifth place and empty sounds and first
    // additional text.
    EXPECT_EQ(JoinTemplateValue(dlg.Fields()), QStringLiteral("Pl;En;Zrób.;Do it.;0;;;;xy"));
    EXPECT_EQ(dlg.size(), QSize(783, 178));
}

TEST(TemplateDialog, CurrentInstructionButtonsAndAdditionalFields)
{
    TTypeEditFrm dlg;
    dlg.CurrentPrimInstr = QStringLiteral("teraz");
    dlg.CurrentSecInstr = QStringLiteral("now");
    // Each button copies the matching current instruction into its field.
    dlg.sbInsertCurrentPrim->click();
    dlg.sbInsertCurrentSec->click();
    EXPECT_EQ(dlg.ePrimInstr->text(), QStringLiteral("teraz"));
    EXPECT_EQ(dlg.eSecInstr->text(), QStringLiteral("now"));
    // `isVisibleTo` checks visibility relative to the dialog, which is itself never shown.
    dlg.ShowAdditional(false);
    EXPECT_FALSE(dlg.lAdd2->isVisibleTo(&dlg));
    dlg.ShowAdditional(true);
    EXPECT_TRUE(dlg.lAdd2->isVisibleTo(&dlg));
}

} // namespace
