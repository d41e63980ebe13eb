/*
 * Tests of the dictionary entry editor, driven through its public members the way a user would use
 * them. Each test opens a TDictEditFrm on entry lines and their numbers, then finds tree rows by
 * the tag kept in hidden column 2. It edits column 1, which recomposes the entry's line in
 * CurrentLines, and triggers actions whose deletions ask through the fixture's Boxes. Saving
 * writes the dictionary and index files, which the tests then compare byte for byte. The fixture
 * provides Lines, Index, Boxes, the file helpers and the language and dictionary writers.
 */
#include "authoring/dictedit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

#include "core/help.h"
#include "tests/authoring/DictFixture.h"

namespace {

class DictEditTest : public DictFixture {
protected:
    // Both lists are joined with ';' and given a trailing ';', so each item ends with a separator:
    // {"0", "9"} loads as "0;9;". IsNewEntry is set before loading so the loads see an existing
    // entry.
    std::unique_ptr<TDictEditFrm> Open(const QStringList &lines, const QStringList &numbers, bool show = true)
    {
        auto frm = std::make_unique<TDictEditFrm>();
        frm->IsNewEntry = false;
        frm->LoadEntryLines(lines.join(';') + ';');
        frm->LoadEntryNumbers(numbers.join(';') + ';');
        if (show) frm->show();
        return frm;
    }
    // Loads no lines and no numbers, so the headword typed into eItem has no part of speech until
    // AddPartOfSpeech adds one.
    std::unique_ptr<TDictEditFrm> OpenNew(const QString &word)
    {
        auto frm = std::make_unique<TDictEditFrm>();
        frm->IsNewEntry = true;
        frm->eItem->setText(word);
        frm->LoadEntryLines(QString());
        frm->LoadEntryNumbers(QString());
        frm->show();
        return frm;
    }
    // The row of tree whose tag (hidden column) is tag, searched depth first.
    static QTreeWidgetItem *Row(QTreeWidget *tree, const QString &tag, int nth = 0)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(2) == tag && nth-- == 0) return *it;
        return nullptr;
    }
    // Sets the text column directly rather than through an editor; the tests rely on the form
    // treating this item change as a committed edit.
    static void Type(QTreeWidgetItem *item, const QString &text) { item->setText(1, text); }
    // Walks the tree in the same depth-first order as Row, so a parent's tag comes before its
    // children's.
    static QStringList Tags(QTreeWidget *tree)
    {
        QStringList tags;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) tags << (*it)->text(2);
        return tags;
    }
};

TEST_F(DictEditTest, WindowHasTheControlsOfItsDesign)
{
    auto frm = Open({Lines[0]}, {"0"});
    EXPECT_EQ(frm->size(), QSize(506, 475));
    EXPECT_EQ(frm->windowTitle(), "Entry of the dictionary");  // from the language section on showing
    EXPECT_EQ(frm->btSave->text(), "Save it");
    const struct {
        const char *Name, *Caption;
    } controls[] = {{"lbEntry", "Entry"},         {"lbShowAs", "Show as"},  {"btAddPart", "Add part of speech"},
                    {"btDelPart", "Delete part of speech"}, {"lbFlexion", "Flexion"}, {"btCancel", "Cancel"},
                    {"btHelp", "Help"},           {"eItem", "dog"},         {"cbBaseType", nullptr},
                    {"tlTypes", nullptr},         {"tlMeans", nullptr},     {"tlPhrasal", nullptr},
                    {"xpEntry", nullptr},         {"cbTypes", nullptr},     {"pmPS", nullptr}};
    // Every listed name must exist as a child; a caption is checked only where one is given.
    for (const auto &c : controls) {
        QObject *o = frm->findChild<QObject *>(c.Name);
        ASSERT_TRUE(o) << c.Name;
        if (!c.Caption) continue;
        const QString text = qobject_cast<QLabel *>(o) ? qobject_cast<QLabel *>(o)->text()
                                                       : qobject_cast<QPushButton *>(o)->text();
        EXPECT_EQ(text, c.Caption) << c.Name;
    }
    EXPECT_EQ(frm->xpEntry->tabText(0), "Meanings and phrases");
    EXPECT_EQ(frm->xpEntry->tabText(1), "Phrasal verbs");
    EXPECT_FALSE(frm->cbTypes->isVisible());
    for (QTreeWidget *tree : {frm->tlTypes, frm->tlMeans, frm->tlPhrasal}) {
        EXPECT_EQ(tree->columnCount(), 3);
        EXPECT_TRUE(tree->isColumnHidden(2));
        // Only the text column opens for typing.
        QTreeWidgetItem *item = tree->topLevelItem(0);
        // A tree without top-level rows has no index to test the delegate on.
        if (!item) continue;
        QStyleOptionViewItem option;
        for (int column : {0, 1, 2}) {
            // Asks the delegate itself for an editor on each column of row 0, so this does not
            // depend on edit triggers or focus.
            QWidget *editor = tree->itemDelegate()->createEditor(tree->viewport(), option,
                                                                 tree->model()->index(0, column));
            EXPECT_EQ(editor != nullptr, column == 1) << column;
            delete editor;
        }
    }
}

TEST_F(DictEditTest, PartsOfSpeechAreListedInTagOrderWithTheirDisplayNames)
{
    auto frm = Open({Lines[0]}, {"0"});
    const QList<QAction *> items = frm->pmPS->actions();
    ASSERT_EQ(items.size(), 14);
    ASSERT_EQ(frm->cbTypes->count(), 14);
    for (int i = 0; i < 14; ++i) {
        // The first three parts of speech show the names from the language section; the rest fall
        // back to their tags.
        const QString expected = i == 0 ? "noun" : i == 1 ? "verb" : i == 2 ? "adverb" : PartOfSpeechTag(i);
        EXPECT_EQ(items[i]->text(), expected) << i;
        EXPECT_EQ(frm->cbTypes->itemText(i), expected) << i;
    }
    EXPECT_EQ(frm->cbBaseType->currentText(), "noun");
}

TEST_F(DictEditTest, ActionsHaveTheirCaptionsAndSeparators)
{
    auto frm = Open({Lines[0]}, {"0"});
    // Separators become "-" and every other action becomes objectName:text, so both order and
    // captions are compared.
    const auto layout = [](QMenu *menu) {
        QStringList names;
        for (QAction *a : menu->actions()) names << (a->isSeparator() ? "-" : a->objectName() + ":" + a->text());
        return names;
    };
    EXPECT_EQ(layout(frm->pmTypes), QStringList({U8("acAddMainAlternative:Dodaj alternatywę hasła"),
                                                 U8("acAddAlternative:Dodaj alternatywę"), "-",
                                                 U8("acDelAlternative:Usuń alternatywę")}));
    EXPECT_EQ(layout(frm->pmMeans),
              QStringList({"acDodajZnaczenie:Dodaj znaczenie", "acDodajOpisZnaczenia:Dodaj opis znaczenia",
                           U8("acUsunZnaczenie:Usuń znaczenie/opis znaczenia"), "-",
                           "acDodajZwrotDoZnaczenia:Dodaj zwrot", U8("acUsunZwrotDoZnaczenia:Usuń zwrot")}));
    EXPECT_EQ(layout(frm->pmPhrasal),
              QStringList({U8("acDodajPhrasal:Dodaj podhasło"), U8("acUsunPhrasal:Usuń podhasło"), "-",
                           "acDodajZnaczenieDoPhrasal:Dodaj znaczenie",
                           "acDodajOpisZnaczeniaDoPhrasal:Dodaj opis znaczenia",
                           U8("acUsunZnaczenieDoPhrasal:Usuń znaczenie/opis znaczenia"), "-",
                           "acDodajZwrotDoPhrasal:Dodaj zwrot", U8("acUsunZwrotDoPhrasal:Usuń zwrot")}));
    EXPECT_EQ(frm->acUsunCzescMowy->text(), "Delete part of speech");
}

TEST_F(DictEditTest, ActionsAreEnabledByTheFocusedRow)
{
    // One verb with a meaning and a sub-entry; the sub-entry has its own meaning and a phrase with
    // its translation, so each kind of row in the phrasal tree exists.
    const QString verb = U8("[czasownik]get[znaczenie]dostawać[podhasło-czasownikowe]get up[znaczenie]wstawać"
                            "[zwrot]get up early[znaczenie-zwrotu]wcześnie");
    auto frm = Open({Lines[0], verb}, {"0", "9"});
    const auto enabled = [&frm] {
        QStringList names;
        for (QAction *a : frm->findChildren<QAction *>())
            if (a->objectName().startsWith("ac") && a->isEnabled()) names << a->objectName();
        names.sort();
        return names;
    };
    // These four stay enabled whichever row has focus, so each expected list is these plus the
    // row's own actions.
    const QStringList always = {"acAddMainAlternative", "acDodajOpisZnaczenia", "acDodajZnaczenie", "acUsunCzescMowy"};
    // Sorted like enabled(), so the comparison does not depend on the order the actions are listed
    // in.
    const auto with = [&always](QStringList more) {
        more << always;
        more.sort();
        return more;
    };
    const struct {
        const char *Name;
        int Entry;
        int Tree;  // 0 forms, 1 meanings, 2 phrasal
        QString Tag;
        QStringList Enabled;
    } rows[] = {
        {"noun plural", 0, 0, "liczba-mnoga", with({"acAddAlternative"})},
        {"noun meaning", 0, 1, "[znaczenie]", with({"acUsunZnaczenie", "acDodajZwrotDoZnaczenia"})},
        {"noun phrase", 0, 1, "[zwrot]", with({"acUsunZwrotDoZnaczenia"})},
        {"verb sub-entry", 1, 2, U8("[podhasło-czasownikowe]"),
         with({"acDodajPhrasal", "acUsunPhrasal", "acDodajZnaczenieDoPhrasal", "acDodajOpisZnaczeniaDoPhrasal"})},
        {"verb sub-entry meaning", 1, 2, "[znaczenie]",
         with({"acDodajPhrasal", "acUsunZnaczenieDoPhrasal", "acDodajZwrotDoPhrasal"})},
        {"verb sub-entry phrase", 1, 2, "[znaczenie-zwrotu]", with({"acDodajPhrasal", "acUsunZwrotDoPhrasal"})},
    };
    for (const auto &r : rows) {
        // The entry is chosen first, because the trees show only the chosen entry's rows.
        frm->cbBaseType->setCurrentIndex(r.Entry);
        QTreeWidget *tree = r.Tree == 0 ? frm->tlTypes : r.Tree == 1 ? frm->tlMeans : frm->tlPhrasal;
        // Clears every tree's current row, so a row chosen in an earlier case cannot enable extra
        // actions.
        for (QTreeWidget *t : {frm->tlTypes, frm->tlMeans, frm->tlPhrasal}) t->setCurrentItem(nullptr);
        QTreeWidgetItem *item = Row(tree, r.Tag);
        ASSERT_TRUE(item) << r.Name;
        tree->setCurrentItem(item);
        // The enabled states are read straight after this explicit update, not after any event.
        frm->ActionList1Update();
        EXPECT_EQ(enabled(), r.Enabled) << r.Name;
    }
    // A headword alternative row can go.
    frm->cbBaseType->setCurrentIndex(0);
    // Adds a "lub" row to the forms tree, so acDelAlternative has a row it can act on.
    frm->acAddMainAlternative->trigger();
    frm->ActionList1Update();
    EXPECT_TRUE(frm->acDelAlternative->isEnabled());
}

TEST_F(DictEditTest, PopupsOpenOnlyWithAShownPartOfSpeech)
{
    auto empty = OpenNew("word");
    // A new entry has no part of speech, so the request must not open the meanings popup.
    emit empty->tlMeans->customContextMenuRequested(QPoint(5, 5));
    EXPECT_FALSE(empty->pmMeans->isVisible());
    auto frm = Open({Lines[0]}, {"0"});
    emit frm->tlMeans->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(frm->pmMeans->isVisible());
    // Hidden so the popup does not stay open after the test.
    frm->pmMeans->hide();
}

TEST_F(DictEditTest, LoadedLinesShowInTheTreesWhateverTheDisplayNames)
{
    // Every form given the same name: the rows are still found by their tags.
    WriteLanguage({"liczba-mnoga=form", U8("dopełniacz-lp=form"), U8("dopełniacz-lmn=form"), "lub=form"});
    // The "[lub]" after the plural becomes a child of the plural row, not a fourth top-level row.
    auto frm = Open({U8("[rzeczownik]mouse[liczba-mnoga]mice[lub]mouses[znaczenie]mysz")}, {"7"});
    QTreeWidgetItem *plural = Row(frm->tlTypes, "liczba-mnoga");
    ASSERT_TRUE(plural);
    EXPECT_EQ(plural->text(1), "mice");
    ASSERT_EQ(plural->childCount(), 1);
    EXPECT_EQ(plural->child(0)->text(1), "mouses");
    EXPECT_EQ(plural->child(0)->text(0), "form");
    EXPECT_EQ(frm->tlTypes->topLevelItemCount(), 3);
    EXPECT_EQ(frm->eItem->text(), "mouse");
    // Only verbs show the phrasal page.
    EXPECT_FALSE(frm->xpEntry->isTabVisible(1));
    auto verb = Open({Lines[4]}, {"4"});
    EXPECT_TRUE(verb->xpEntry->isTabVisible(1));
    // Only these four tags are rows of a verb's forms tree; UnshownPiecesSurviveASave relies on
    // another tag of this line that has no row.
    EXPECT_EQ(Tags(verb->tlTypes), QStringList({"trzecia-osoba-lp", U8("czas-przeszły"),
                                                U8("imiesłów-czasu-teraźniejszego"), U8("imiesłów-czasu-przeszłego")}));
}

TEST_F(DictEditTest, CommittedCellEditsRecomposeTheLine)
{
    auto frm = Open({Lines[0]}, {"0"});
    Type(Row(frm->tlTypes, "liczba-mnoga"), "dogs");
    // The plural is written between the headword and the meaning, in the tree's order.
    EXPECT_EQ(frm->CurrentLines[0],
              U8("[rzeczownik]dog[liczba-mnoga]dogs[znaczenie]pies[zwrot]hot dog[znaczenie-zwrotu]parówka"));
    // Emptying a meaning keeps its tag with no text: "[znaczenie]" followed directly by "[zwrot]".
    Type(Row(frm->tlMeans, "[znaczenie]"), QString());
    EXPECT_EQ(frm->CurrentLines[0],
              U8("[rzeczownik]dog[liczba-mnoga]dogs[znaczenie][zwrot]hot dog[znaczenie-zwrotu]parówka"));
    // LoadedLines keeps the line as it was loaded, which is what later edits are compared against.
    EXPECT_EQ(frm->LoadedLines[0], Lines[0]);
}

TEST_F(DictEditTest, AnEditTakenBackGivesTheLineBackByteForByte)
{
    // A form after the meaning, an empty tag and a tag the trees do not show:
    // composing would move or drop them, an unedited line keeps them.
    const QString quirky = U8("[rzeczownik]cat[znaczenie]kot[liczba-mnoga]cats[uwaga]x[]");
    WriteDictionary({quirky}, {"cat=0;"});
    auto frm = Open({quirky}, {"0"});
    Type(Row(frm->tlMeans, "[znaczenie]"), "kocur");
    // Any real change recomposes the line, which moves and drops the quirky pieces.
    EXPECT_NE(frm->CurrentLines[0], quirky);
    Type(Row(frm->tlMeans, "[znaczenie]"), "kot");
    // Typing the old text back gives the loaded line exactly, quirks included, not a recomposed
    // one.
    EXPECT_EQ(frm->CurrentLines[0], quirky);
    const QByteArray dict = Bytes(DictFileName);
    // With no net change, Save writes nothing and does not count as saved.
    frm->btSaveClick();
    EXPECT_FALSE(frm->Saved);
    EXPECT_EQ(Bytes(DictFileName), dict);
}

TEST_F(DictEditTest, TextThatWouldBreakTheLineIsRefused)
{
    auto frm = Open({Lines[0]}, {"0"});
    // A ';' would split the line and brackets would open a tag, so each input gets one message, an
    // emptied cell and an unchanged line.
    for (const char *typed : {"dogs;cats", "[x]", "a]"}) {
        // Cleared on each round so the count belongs to this input only.
        Boxes.Texts.clear();
        QTreeWidgetItem *plural = Row(frm->tlTypes, "liczba-mnoga");
        Type(plural, typed);
        EXPECT_EQ(Boxes.Texts.size(), 1) << typed;
        EXPECT_TRUE(plural->text(1).isEmpty()) << typed;
        EXPECT_EQ(frm->CurrentLines[0], Lines[0]) << typed;
    }
}

TEST_F(DictEditTest, AddedPhraseBringsItsTranslationAndLeavesWithIt)
{
    // Deleting either the phrase row or its translation row must remove both rows.
    for (const QString &deleted : {QStringLiteral("[zwrot]"), QStringLiteral("[znaczenie-zwrotu]")}) {
        auto frm = Open({Lines[5]}, {"5"});
        frm->tlMeans->setCurrentItem(Row(frm->tlMeans, "[znaczenie]"));
        // Adds a phrase row and its translation row under the chosen meaning; the line gains an
        // empty "[zwrot][znaczenie-zwrotu]".
        frm->acDodajZwrotDoZnaczenia->trigger();
        EXPECT_EQ(Tags(frm->tlMeans), QStringList({"[znaczenie]", "[zwrot]", "[znaczenie-zwrotu]"}));
        EXPECT_EQ(frm->CurrentLines[0], U8("[rzeczownik]cat[znaczenie]kot[zwrot][znaczenie-zwrotu]"));
        // Closed without a button: nothing goes.
        frm->tlMeans->setCurrentItem(Row(frm->tlMeans, deleted));
        Boxes.Answers = {ZXResultNone};
        frm->acUsunZwrotDoZnaczenia->trigger();
        // Both rows are still under the meaning after the box was closed.
        EXPECT_EQ(frm->tlMeans->topLevelItem(0)->childCount(), 2);
        Boxes.Answers = {ZXResultYes};
        frm->acUsunZwrotDoZnaczenia->trigger();
        EXPECT_EQ(Boxes.Texts.last(), U8("Czy na pewno usunąć ten zwrot?"));
        EXPECT_EQ(Tags(frm->tlMeans), QStringList({"[znaczenie]"})) << deleted.toStdString();
        // With both rows gone, the line is back to the loaded one.
        EXPECT_EQ(frm->CurrentLines[0], Lines[5]);
    }
}

TEST_F(DictEditTest, RowDeletionsAskAndActOnlyOnYes)
{
    const struct {
        const char *Name;
        int Entry;
        int Tree;
        const char *Tag;
        QAction *TDictEditFrm::*Action;
        const char *Question;
        QStringList Left;
    } cases[] = {
        {"meaning with its phrases", 0, 1, "[znaczenie]", &TDictEditFrm::acUsunZnaczenie,
         "Czy na pewno usunąć to znaczenie?", {}},
        {"headword alternative", 1, 0, "lub", &TDictEditFrm::acDelAlternative, "Czy na pewno usunąć alternatywę?",
         {"liczba-mnoga", U8("dopełniacz-lp"), U8("dopełniacz-lmn")}},
        {"sub-entry", 2, 2, "[podhasło-czasownikowe]", &TDictEditFrm::acUsunPhrasal,
         "Czy na pewno usunąć to podhasło?", {}},
    };
    const QString verb = U8("[czasownik]get[znaczenie]dostawać[podhasło-czasownikowe]get up[znaczenie]wstawać");
    for (const auto &c : cases) {
        // Three entries are loaded, and each case picks its own entry through Entry; the verb line
        // is entry 2.
        auto frm = Open({Lines[0], Lines[3], verb}, {"0", "3", "9"});
        frm->cbBaseType->setCurrentIndex(c.Entry);
        QTreeWidget *tree = c.Tree == 0 ? frm->tlTypes : c.Tree == 1 ? frm->tlMeans : frm->tlPhrasal;
        const QString line = frm->CurrentLines[c.Entry];
        tree->setCurrentItem(Row(tree, QString::fromUtf8(c.Tag)));
        // A No answer and a box closed without a button must both leave the line as it was.
        for (int answer : {ZXResultNo, ZXResultNone}) {
            Boxes.Answers = {answer};
            (frm.get()->*c.Action)->trigger();
            EXPECT_EQ(frm->CurrentLines[c.Entry], line) << c.Name << " " << answer;
        }
        Boxes.Answers = {ZXResultYes};
        (frm.get()->*c.Action)->trigger();
        EXPECT_EQ(Boxes.Texts.last(), U8(c.Question)) << c.Name;
        // Deleting a meaning also takes its phrases, so nothing is left in the meanings tree.
        EXPECT_EQ(Tags(tree), c.Left) << c.Name;
        EXPECT_NE(frm->CurrentLines[c.Entry], line) << c.Name;
    }
}

TEST_F(DictEditTest, NewAlternativeOfTheHeadwordIsWrittenRightAfterIt)
{
    // Lines[3] already has one "lub" alternative after its headword.
    auto frm = Open({Lines[3]}, {"3"});
    frm->acAddMainAlternative->trigger();
    QTreeWidgetItem *first = frm->tlTypes->topLevelItem(0);
    // The new alternative goes first among the rows, ahead of the existing one.
    EXPECT_EQ(first->text(2), "lub");
    EXPECT_TRUE(first->text(1).isEmpty());
    Type(first, "kolour");
    // Written right after the headword: "colour[lub]kolour[lub]color".
    EXPECT_EQ(frm->CurrentLines[0], U8("[rzeczownik]colour[lub]kolour[lub]color[znaczenie]kolor"));
}

TEST_F(DictEditTest, PartsOfSpeechAreAddedOnceAndTheLastStays)
{
    auto frm = Open({Lines[0]}, {"0"});
    // Part of speech 0 is already this entry's, so it is refused with a message box whose icon is
    // 1, and nothing is added.
    frm->AddPartOfSpeech(0);
    EXPECT_EQ(Boxes.Texts.last(), "This part of speech is already defined for this entry.");
    EXPECT_EQ(Boxes.Icons.last(), 1);
    Boxes.Texts.clear();
    frm->acUsunCzescMowy->trigger();  // the only one: not even asked
    EXPECT_TRUE(Boxes.Texts.isEmpty());
    EXPECT_EQ(frm->cbBaseType->count(), 1);

    // A new part of speech adds a line with only the headword, becomes the chosen entry, and shows
    // the phrasal page because it is a verb.
    frm->AddPartOfSpeech(1);
    EXPECT_EQ(frm->CurrentLines, QStringList({Lines[0], "[czasownik]dog"}));
    EXPECT_EQ(frm->cbBaseType->currentText(), "verb");
    EXPECT_TRUE(frm->xpEntry->isTabVisible(1));
    frm->AddPartOfSpeech(2);
    // The adverb's forms tree has a "stopień-wyższy" row for the comparative.
    Type(Row(frm->tlTypes, U8("stopień-wyższy")), "dogger");
    // Deleting the verb in the middle: each other entry keeps its own line.
    frm->cbBaseType->setCurrentIndex(1);
    // Closing the box without a button deletes nothing, so all three entries remain.
    Boxes.Answers = {ZXResultNone};
    frm->acUsunCzescMowy->trigger();
    EXPECT_EQ(frm->cbBaseType->count(), 3);
    Boxes.Answers = {ZXResultYes};
    frm->acUsunCzescMowy->trigger();
    EXPECT_EQ(Boxes.Texts.last(), U8("Czy na pewno chcesz usunąć tę część mowy z hasła?"));
    EXPECT_EQ(frm->CurrentLines, QStringList({Lines[0], QString(), U8("[przysłówek]dog[stopień-wyższy]dogger")}));
    EXPECT_EQ(frm->cbBaseType->currentText(), "noun");
    EXPECT_EQ(Row(frm->tlMeans, "[znaczenie]")->text(1), "pies");
    // The combo box now has two items, so its index 1 is the adverb, whose line sits at slot 2.
    frm->cbBaseType->setCurrentIndex(1);
    EXPECT_EQ(Row(frm->tlTypes, U8("stopień-wyższy"))->text(1), "dogger");
}

TEST_F(DictEditTest, SavedPluralRewritesItsLineAndTheHeadwordsRow)
{
    auto frm = Open({Lines[0], Lines[1]}, {"0", "1"});
    Type(Row(frm->tlTypes, "liczba-mnoga"), "dogs");
    // A changed entry is saved and the form hides.
    frm->btSaveClick();
    EXPECT_FALSE(frm->isVisible());
    EXPECT_TRUE(frm->Saved);
    QStringList lines = Lines;
    lines[0] = U8("[rzeczownik]dog[liczba-mnoga]dogs[znaczenie]pies[zwrot]hot dog[znaczenie-zwrotu]parówka");
    EXPECT_EQ(Bytes(DictFileName), JoinTextLines(lines));
    EXPECT_EQ(Bytes(DictIndexFileName), JoinTextLines(Index));
}

TEST_F(DictEditTest, SavedVerbDeletionEmptiesItsLineAndNumber)
{
    auto frm = Open({Lines[0], Lines[1]}, {"0", "1"});
    frm->cbBaseType->setCurrentIndex(1);
    Boxes.Answers = {ZXResultYes};
    frm->acUsunCzescMowy->trigger();
    frm->btSaveClick();
    ASSERT_TRUE(frm->Saved);
    QStringList lines = Lines;
    lines[1].clear();
    EXPECT_EQ(Bytes(DictFileName), JoinTextLines(lines));
    QStringList index = Index;
    // The deleted verb's number leaves the headword's index row: "dog=0;1;" becomes "dog=0;".
    index[4] = "dog=0;";
    EXPECT_EQ(Bytes(DictIndexFileName), JoinTextLines(index));
}

TEST_F(DictEditTest, SavedVerbAdditionAppendsItsLine)
{
    auto frm = Open({Lines[5]}, {"5"});
    frm->AddPartOfSpeech(1);
    // Gives the new verb a form, so its appended line carries a "trzecia-osoba-lp" form.
    Type(Row(frm->tlTypes, "trzecia-osoba-lp"), "cats");
    frm->btSaveClick();
    ASSERT_TRUE(frm->Saved);
    EXPECT_EQ(Bytes(DictFileName), JoinTextLines(QStringList(Lines) << "[czasownik]cat[trzecia-osoba-lp]cats"));
    QStringList index = Index;
    index[1] = "cat=5;6;";
    EXPECT_EQ(Bytes(DictIndexFileName), JoinTextLines(index));
    // After the save, the form's own numbers include the new line too.
    EXPECT_EQ(frm->EntryNumbers, QStringList({"5", "6"}));
}

TEST_F(DictEditTest, UnshownPiecesSurviveASave)
{
    auto frm = Open({Lines[4]}, {"4"});
    Type(Row(frm->tlTypes, U8("czas-przeszły")), "was");
    frm->btSaveClick();
    ASSERT_TRUE(frm->Saved);
    // "pierwsza-osoba-lp" is not a row of the verb's forms tree, yet it stays in the saved line
    // after a real edit.
    EXPECT_EQ(FileLines(DictFileName).value(4),
              U8("[czasownik]be[pierwsza-osoba-lp]am[trzecia-osoba-lp]is[czas-przeszły]was[znaczenie]być"));
}

TEST_F(DictEditTest, CancelAfterAChangeAsksAndOnlyYesAbandons)
{
    // Snapshots of both files, compared after the abandoning close at the end.
    const QByteArray dict = Bytes(DictFileName), index = Bytes(DictIndexFileName);
    auto frm = Open({Lines[0]}, {"0"});
    Type(Row(frm->tlTypes, "liczba-mnoga"), "dogs");
    const QString changed = frm->CurrentLines[0];
    // Cancel, Esc and the window's close button all ask.
    const std::function<void()> closers[] = {[&] { frm->btCancelClick(); }, [&] { frm->reject(); },
                                             [&] { frm->close(); }};
    for (const auto &close : closers) {
        // A No answer and a box closed without a button each keep the form open and the edit
        // pending.
        for (int answer : {ZXResultNo, ZXResultNone}) {
            Boxes.Answers = {answer};
            close();
            EXPECT_TRUE(frm->isVisible()) << answer;
            EXPECT_EQ(Boxes.Texts.last(), "Do you really want to abandon changes?");
            EXPECT_EQ(frm->CurrentLines[0], changed);
        }
    }
    Boxes.Answers = {ZXResultYes};
    // Only Yes closes the form; it leaves Saved false and both files unchanged.
    frm->btCancelClick();
    EXPECT_FALSE(frm->isVisible());
    EXPECT_FALSE(frm->Saved);
    EXPECT_EQ(Bytes(DictFileName), dict);
    EXPECT_EQ(Bytes(DictIndexFileName), index);
}

TEST_F(DictEditTest, UnchangedEntryClosesWithoutAskingOrWriting)
{
    const QByteArray dict = Bytes(DictFileName);
    auto frm = Open({Lines[0]}, {"0"});
    // With no change, Save closes the form without asking anything and writes nothing.
    frm->btSaveClick();
    EXPECT_FALSE(frm->isVisible());
    EXPECT_FALSE(frm->Saved);
    EXPECT_TRUE(Boxes.Texts.isEmpty());
    EXPECT_EQ(Bytes(DictFileName), dict);
}

TEST_F(DictEditTest, SaveCommitsAnOpenCellEdit)
{
    auto frm = Open({Lines[0]}, {"0"});
    QTreeWidgetItem *plural = Row(frm->tlTypes, "liczba-mnoga");
    // Opens an in-place QLineEdit on the plural cell; the text set below is not committed until
    // Save commits it.
    frm->tlTypes->EditText(plural);
    auto *editor = frm->tlTypes->viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(editor);
    editor->setText("dogs");
    frm->btSaveClick();
    ASSERT_TRUE(frm->Saved);
    EXPECT_TRUE(FileLines(DictFileName).value(0).startsWith("[rzeczownik]dog[liczba-mnoga]dogs[znaczenie]"));
}

TEST_F(DictEditTest, FailedIndexWriteKeepsTheEditorOpenAndTheFilesAsTheyWere)
{
    const QByteArray dict = Bytes(DictFileName), index = Bytes(DictIndexFileName);
    // Makes index writes fail, so the save below fails after the dictionary has been prepared.
    FailIndexWrites();
    auto frm = Open({Lines[5]}, {"5"});
    frm->AddPartOfSpeech(1);
    frm->btSaveClick();
    EXPECT_TRUE(frm->isVisible());
    EXPECT_FALSE(frm->Saved);
    EXPECT_TRUE(Boxes.Texts.last().contains("The disk is full.")) << Boxes.Texts.last().toStdString();
    // The dictionary is unchanged too, although only the index write failed.
    EXPECT_EQ(Bytes(DictFileName), dict);
    EXPECT_EQ(Bytes(DictIndexFileName), index);
    // The entry numbers do not gain the appended line's 6 while the save has not succeeded.
    EXPECT_EQ(frm->EntryNumbers, QStringList({"5"}));
    // Once the disk takes it, the same editor saves the same change.
    SetDictFileWriter(nullptr);
    frm->btSaveClick();
    EXPECT_TRUE(frm->Saved);
    EXPECT_EQ(FileLines(DictIndexFileName).value(1), "cat=5;6;");
}

TEST_F(DictEditTest, NewHeadwordWithoutAPartOfSpeechWritesNothing)
{
    const QByteArray dict = Bytes(DictFileName), index = Bytes(DictIndexFileName);
    auto frm = OpenNew("cow");
    // A new headword with no part of speech has nothing to write, so Save just closes.
    frm->btSaveClick();
    EXPECT_FALSE(frm->isVisible());
    EXPECT_FALSE(frm->Saved);
    EXPECT_EQ(Bytes(DictFileName), dict);
    EXPECT_EQ(Bytes(DictIndexFileName), index);
}

TEST_F(DictEditTest, NewHeadwordIsAppendedAndSortedIntoTheIndex)
{
    auto frm = OpenNew("cow");
    frm->AddPartOfSpeech(0);
    // The new noun has no meaning row until one is added here.
    frm->acDodajZnaczenie->trigger();
    Type(Row(frm->tlMeans, "[znaczenie]"), "krowa");
    frm->btSaveClick();
    ASSERT_TRUE(frm->Saved);
    EXPECT_EQ(Bytes(DictFileName), JoinTextLines(QStringList(Lines) << "[rzeczownik]cow[znaczenie]krowa"));
    // The new line is number 6, and its index row "cow=6;" is placed in sorted order between
    // "colour" and "dog".
    EXPECT_EQ(FileLines(DictIndexFileName),
              QStringList({"be=4;", "cat=5;", "color=3;", "colour=3;", "cow=6;", "dog=0;1;"}));
}

// A help viewer that only records each context it is asked for, so the test can read the topic.
class TSeenHelp : public IHelpViewer {
public:
    QList<int> Topics;
    void ShowHelp(const QString &, int context) override { Topics << context; }
};

TEST_F(DictEditTest, HelpShowsTheEditorsTopic)
{
    TSeenHelp viewer;
    THtmlHelp help{"zxr50.chm"};
    SetHelpViewer(&viewer);
    // Set only around the click and reset afterwards, so the viewer and help do not stay set for
    // other tests.
    SetProgramHelp(&help, nullptr);
    auto frm = Open({Lines[0]}, {"0"});
    frm->btHelp->click();
    SetProgramHelp(nullptr, nullptr);
    SetHelpViewer(nullptr);
    // Exactly one request, made with the editor's own context.
    EXPECT_EQ(viewer.Topics, QList<int>({14200}));
}

}  // namespace
