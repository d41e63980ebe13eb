/*
 * Opens each demo exercise, in the language its case names, through DemoWindowTest and checks what
 * a learner would see without taking a screenshot. It covers geometry against the window's mask,
 * indicator text, clicking words in look-up mode, the stacking of the answer list, the answer
 * field's focus, and the buttons left at the session's end. Word rectangles for labels and buttons
 * come from LayOutDrawnText, the layout the click is mapped through, and for the answer field from
 * its cursorRect. Each click is read back from the fake Services' recorded search call and passed
 * through FindClickedWord, which must return the clicked word's index.
 */
#include "tests/sessions/DemoWindowFixture.h"

#include "core/dictsearch.h"
#include "core/hmsg.h"
#include "core/tools.h"
#include "sessions/DICTest.h"
#include "sessions/LookUpPoint.h"
#include "sessions/MLTTest.h"
#include "sessions/MPDTest.h"
#include "sessions/PHRTest.h"
#include "sessions/SkinButton.h"
#include "sessions/WPDTest.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegion>
#include <QTest>
#include <QTextLayout>

// Each window as a learner sees it, without a screenshot: every control
// whole inside the window's shape, labels clear of other controls, the
// indicator whole, a click on any word of a text finding that word.
namespace {

struct LookCase {
    const char *file;   // a demo exercise
    const char *language;
};
// Lets googletest print a case by its file and language in failure messages.
void PrintTo(const LookCase &c, std::ostream *os) { *os << c.file << " " << c.language; }


// A control always overlaps its own parent or child, so such pairs are left out of the overlap
// check.
bool Related(QWidget *a, QWidget *b) { return a->isAncestorOf(b) || b->isAncestorOf(a); }

// The characters of each word of SplitWords, without the blanks around it.
QList<std::pair<int, int>> WordSpans(const QString &text)
{
    QStringList words;
    SplitWords(text, words);
    QList<std::pair<int, int>> spans;
    int start = 0;
    for (const QString &w : words) {
        int lead = 0;
        while (lead < w.size() && w[lead] == QLatin1Char(' ')) ++lead;
        spans << std::pair<int, int>(start + lead, int(w.trimmed().size()));
        // Each piece advances by its whole length, blanks included, so offsets match text only
        // while the pieces join back into it; e.g. if the pieces are "we", " are", " good", the
        // spans are (0,2), (4,3), (8,4).
        start += int(w.size());
    }
    return spans;
}

// Where each word lies when text is drawn in area as a label or a button
// draws it, in the layout the click is mapped through.
QList<QRect> DrawnWordRects(const QString &text, const QFont &font, const QRect &area, Qt::Alignment align,
                            bool wrap)
{
    QTextLayout layout(text, font);
    // Returns the vertical offset of the first line inside area; each line's y is added to it
    // below.
    const qreal top = LayOutDrawnText(layout, area, int(align), wrap);
    const QFontMetrics fm(font);
    QList<QRect> rects;
    for (const auto &[start, length] : WordSpans(text)) {
        // Looked up per word, so a word that wrapped onto a later line gets that line's x and y.
        const QTextLine line = layout.lineForTextPosition(start);
        const int left = area.left() + qRound(line.cursorToX(start));
        const int right = area.left() + qRound(line.cursorToX(start + length));
        const int y = qRound(top + line.y());
        // QRect(QPoint, QPoint) is inclusive, hence right - 1 and height - 1.
        rects << QRect(QPoint(left, y), QPoint(right - 1, y + fm.height() - 1));
    }
    return rects;
}

QList<QRect> LabelWordRects(const QLabel &label)
{
    return DrawnWordRects(label.text(), label.font(), label.contentsRect(), label.alignment(), label.wordWrap());
}

// Each word where the answer field draws it, from the field's own cursor rectangles.
QList<QRect> FieldWordRects(QPlainTextEdit &field)
{
    QList<QRect> rects;
    QTextCursor at(field.document());
    for (const auto &[start, length] : WordSpans(field.toPlainText())) {
        at.setPosition(start);
        const QRect first = field.cursorRect(at);
        at.setPosition(start + length);
        const QRect last = field.cursorRect(at);
        // Uses the start position's top and bottom, so a word is taken to lie on a single line.
        rects << QRect(QPoint(first.left(), first.top()), QPoint(last.left() - 1, first.bottom()));
    }
    return rects;
}

class WindowLookTest : public DemoWindowTest, public testing::WithParamInterface<LookCase> {
protected:
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        // Runs after the base SetUp, so the language applies to every window the test then opens.
        UseLanguage(QString::fromLatin1(GetParam().language));
    }

    TSessionFrm &Open(quint8 mode) { return OpenDemo(QString::fromLatin1(GetParam().file), mode); }

    void ExpectWholeAndApart(TSessionFrm &form, const char *state)
    {
        SCOPED_TRACE(state);
        const QRegion shape = form.mask();
        // An empty mask would make every inside check below pass trivially.
        ASSERT_FALSE(shape.isEmpty());
        const QList<QWidget *> controls = VisibleControls(form);
        for (QWidget *w : controls) {
            const QRect r = InWindow(w, form);
            EXPECT_TRUE(QRegion(r).subtracted(shape).isEmpty())
                << w->objectName().toStdString() << " at " << r.x() << "," << r.y() << " " << r.width() << "x"
                << r.height() << " leaves the shape";
        }
        for (QWidget *w : controls) {
            auto *label = qobject_cast<QLabel *>(w);
            if (!label) continue;
            // Wrapped labels and picture labels are left out, since their text need not fit on one
            // line.
            if (!label->wordWrap() && label->pixmap().isNull()) {
                EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->contentsRect().width())
                    << w->objectName().toStdString() << " cuts \"" << label->text().toStdString() << "\"";
            }
            for (QWidget *other : controls)
                if (other != w && !Related(w, other) && other != form.pnShowAll && !form.pnShowAll->isAncestorOf(other)) {
                    EXPECT_FALSE(InWindow(w, form).intersects(InWindow(other, form)))
                        << w->objectName().toStdString() << " overlaps " << other->objectName().toStdString();
                }
        }
    }

    // Clicks at points spread over each word's rectangle (one per word of
    // SplitWords, in widget coordinates) and expects the search to find that
    // word each time.
    void ExpectWordsFound(TSessionFrm &form, QWidget *widget, const QString &text, const QList<QRect> &wordRects)
    {
        QStringList words;
        SplitWords(text, words);
        ASSERT_EQ(wordRects.size(), words.size());
        for (int i = 0; i < words.size(); ++i) {
            const QRect r = wordRects[i];
            // With 1- and 2-pixel insets, a word narrower than 4 pixels would put probe points
            // outside it.
            if (r.width() < 4) continue;
            for (int x : {r.left() + 1, r.center().x(), r.right() - 1})
                for (int y : {r.top() + 2, r.center().y(), r.bottom() - 2}) {
                    // Look-up mode is entered again before each click because a look-up click ends
                    // it, as the tile test shows.
                    form.btDictionaryClick();
                    // Cleared so that exactly one call, from this click, is expected.
                    Services.SearchCalls.clear();
                    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(x, y));
                    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(x, y));
                    ASSERT_EQ(Services.SearchCalls.size(), 1) << widget->objectName().toStdString();
                    const auto &call = Services.SearchCalls.last();
                    EXPECT_EQ(FindClickedWord(words, call.X, call.Y, call.MaxWidth, call.LeftOffset,
                                              DictTextMeasure(call.Font)),
                              i)
                        << widget->objectName().toStdString() << ": \"" << words[i].trimmed().toStdString()
                        << "\" at " << x << "," << y;
                }
        }
    }
};

TEST_P(WindowLookTest, ControlsLieInsideTheShapeAndLabelsOverlapNothing)
{
    // Every control must lie inside the shape and clear of the others in both LEARN and TEST, and
    // the title must be non-empty with no leading space.
    for (quint8 mode : {ModeLearn, ModeTest}) {
        TSessionFrm &form = Open(mode);
        ExpectWholeAndApart(form, mode == ModeLearn ? "LEARN" : "TEST");
        EXPECT_FALSE(form.windowTitle().startsWith(QLatin1Char(' '))) << form.windowTitle().toStdString();
        EXPECT_FALSE(form.windowTitle().isEmpty());
        // The window is closed before the next mode opens a fresh one.
        Window.reset();
    }
}

TEST_P(WindowLookTest, IndicatorIsWholeAtItsLongestWithTheHintCounts)
{
    TSessionFrm &form = Open(ModeLearn);
    const int items = Drill->Questions.Count();
    // All items answered and correct, with two- and three-digit hint counts, give the indicator
    // its longest text.
    Drill->AnsweredCount = items;
    Drill->CorrectCount = items;
    form.ItemHints = 12;
    form.SessionHints = 99;
    for (quint8 mode : {ModeLearn, ModeTest, ModeView}) {
        form.Mode = mode;
        form.UpdateIndicator();
        const QString text = form.lInd->text();
        EXPECT_TRUE(text.contains(QStringLiteral("100 %"))) << text.toStdString();
        EXPECT_TRUE(TSessionFrm::TextFits(text, form.lInd->font(), form.lInd->size())) << text.toStdString();
        const QFont f = form.lInd->font();
        // A font set in points has pixelSize -1, so pointSize is checked instead.
        EXPECT_GE(f.pixelSize() > 0 ? f.pixelSize() : f.pointSize(), 9) << text.toStdString();
        if (mode == ModeLearn) {
            // Only LEARN shows the item and session hint counts, at the end.
            EXPECT_TRUE(text.endsWith(QStringLiteral(" 12/99"))) << text.toStdString();
        }
    }
}

TEST_P(WindowLookTest, AClickAnywhereOnAWordFindsThatWord)
{
    TSessionFrm &form = Open(ModeLearn);
    QLabel *question = form.lQuestion;
    // Long enough to wrap in the narrower question labels.
    question->setText(QStringLiteral("Tom and I have good friends in the old town by the river."));
    ExpectWordsFound(form, question, question->text(), LabelWordRects(*question));
    if (auto *choice = dynamic_cast<TMLTTestFrm *>(&form)) {
        TAnswerButton *b = choice->MLTAns[0];
        b->setText(QStringLiteral("are not here"));
        ExpectWordsFound(form, b, b->text(),
                         DrawnWordRects(b->text(), b->font(), b->CaptionRect(), Qt::AlignCenter, false));
        // A choice window has no typed answer field to check.
        return;
    }
    form.answer->setPlainText(QStringLiteral("we are good"));
    // Clicks go to the viewport, since a QPlainTextEdit receives mouse events there.
    ExpectWordsFound(form, form.answer->viewport(), form.answer->toPlainText(), FieldWordRects(*form.answer));
}

TEST_P(WindowLookTest, AnOpenedAnswerListLiesOverEveryOtherControl)
{
    TSessionFrm &form = Open(ModeLearn);
    if (!form.btShowAll->isVisible()) GTEST_SKIP() << "no list of answers here";
    // The list of all answers can open only after an item is answered.
    form.btOKClick();
    form.btShowAll->setChecked(true);
    ASSERT_TRUE(form.pnShowAll->isVisible());
    // Qt paints later siblings over earlier ones, so child order is stacking order.
    const QObjectList order = form.MainIMG->children();
    const qsizetype panel = order.indexOf(form.pnShowAll);
    for (QWidget *w : VisibleControls(form))
        if (w->parentWidget() == form.MainIMG && w != form.pnShowAll &&
            InWindow(w, form).intersects(InWindow(form.pnShowAll, form))) {
            EXPECT_LT(order.indexOf(w), panel) << w->objectName().toStdString() << " paints over the list";
        }
}

TEST_P(WindowLookTest, TheAnswerFieldHasTheFocusAndAFrame)
{
    TSessionFrm &form = Open(ModeLearn);
    if (!form.answer->isVisible()) GTEST_SKIP() << "no typed answer here";
    form.activateWindow();
    // Focus is only reported once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_TRUE(form.answer->hasFocus());
    EXPECT_FALSE(form.answer->isReadOnly());
    EXPECT_NE(form.answer->frameShape(), QFrame::NoFrame);
    EXPECT_GE(form.answer->cursorWidth(), 1);
}

TEST_P(WindowLookTest, TheEndKeepsTheWindowsButtons)
{
    TSessionFrm &form = Open(ModeView);
    const bool choice = dynamic_cast<TMLTTestFrm *>(&form) != nullptr;
    bool checked = false;
    // Called by the fake Services when a message box appears; only the box shown after the session
    // has finished is checked.
    Services.OnBox = [&] {
        if (!form.Finished) return;
        checked = true;
        // The choice windows have no OK: Next stays.
        EXPECT_EQ(form.btNext->isVisible(), choice);
        EXPECT_EQ(form.btOK->isVisible(), !choice);
    };
    // The guard stops the loop after 100 rounds if the session never finishes; choice windows
    // answer by clicking their first button.
    for (int guard = 0; guard < 100 && !form.Finished; ++guard) {
        if (auto *c = dynamic_cast<TMLTTestFrm *>(&form))
            c->MLTAns1Click(1);
        else
            form.btOKClick();
        form.btNextClick();
    }
    EXPECT_TRUE(checked);
    Services.OnBox = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Demo, WindowLookTest,
    ::testing::Values(LookCase{"BeVerb.MLT", "pl"}, LookCase{"Shapes.MPD", "pl"}, LookCase{"Home.DIC", "pl"},
                      LookCase{"Food.DEP", "en"}, LookCase{"Synonyms.DEE", "pl"}, LookCase{"Colours.WPD", "pl"},
                      LookCase{"PastSimple.FIL", "pl"}, LookCase{"Requests.PHR", "en"},
                      LookCase{"Questions.QUE", "pl"}, LookCase{"Everyday.TRA", "pl"},
                      LookCase{"Greetings.PHR", "pl"}, LookCase{"Travel.TRA", "en"},
                      LookCase{"GivenWords.FIX", "pl"}, LookCase{"Prepositions.FIX", "en"}),
    [](const testing::TestParamInfo<LookCase> &info) {
        // Test names may not contain dots, so e.g. BeVerb.MLT with pl becomes BeVerb_MLT_pl.
        std::string name = info.param.file;
        for (char &ch : name)
            if (ch == '.') ch = '_';
        return name + "_" + info.param.language;
    });

} // namespace
