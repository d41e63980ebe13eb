/*
 * Checks that the main window's OpenExercise opens each demo exercise in the right practice-window
 * class and hands that window its kind code, mode, direction and gap kind. Each test installs
 * message boxes that answer at once, then queues a zero-delay timer that can only fire inside the
 * modal loop OpenExercise runs. The timer reads the active modal window's fields and closes it, so
 * OpenExercise returns and the checks after it see what was recorded. The global hooks are cleared
 * right after opening, before the local objects they point to go out of scope.
 */
#include "tests/sessions/WindowFixture.h"

#include "core/ui/ZXMsgBox.h"
#include "main/Main.h"
#include "sessions/LTDTest.h"
#include "sessions/PMDTest.h"
#include "sessions/STDTest.h"
#include "sessions/SessionWindows.h"
#include "sessions/test.h"

#include <QApplication>
#include <QTimer>

// The main window opens each kind of exercise in its own practice window.
namespace {

// Answers every box without showing anything: 1 from the two int boxes and false from the check
// and HTML boxes, so no box blocks the modal loop.
class NoBoxes : public IZXMessageBoxes {
public:
    int MessageBox(const QString &, const QString &, const QString &, int, int) override { return 1; }
    int MessageLines(const QString &, const QString &, const QString &, int, int, const QStringList &) override
    {
        return 1;
    }
    bool MessageCheck(const QString &, const QString &, const QString &, const QString &, bool) override { return false; }
    bool MessageHtml(const QString &, const QString &, const QString &, const QString &, bool, bool) override
    {
        return false;
    }
};

// One demo file, the class name its window must report and the KindCode it must carry; -1 in
// direction or gapKind means the window sets neither, so the recorded value must stay -1.
struct OpenCase {
    const char *file;
    const char *windowClass;
    quint8 kind;
    int direction = -1;   // 2: drawn at random, 0 or 1
    int gapKind = -1;
};
// Lets gtest name a failing case by its file instead of dumping the struct's bytes.
void PrintTo(const OpenCase &c, std::ostream *os) { *os << c.file; }

class OpenInWindowTest : public WindowTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(OpenInWindowTest, OpensTheKindsWindowWithTheOpenersFields)
{
    const OpenCase &c = GetParam();
    NoBoxes boxes;
    SetZXMessageBoxes(&boxes);
    RegisterSessionWindows();
    TMainFrm frm;
    QString shown;
    TSessionFrm *window = nullptr;
    quint8 kind = 255, mode = 0;
    int direction = -1, gapKind = -1, asked = 0;
    // Counts how often the direction is asked and always answers 1, so Animals.STD, which expects
    // direction 1, must be asked exactly once.
    SetDirectionChooser([&](const QString &, const QString &, const QString &, const QString &, const QString &) {
        ++asked;
        return 1;
    });
    // The timer fires only once the event loop runs, which here is inside the session window's
    // modal loop. If no session window is active, the return leaves kind at 255 and shown empty,
    // and the checks fail.
    QTimer::singleShot(0, [&] {
        window = qobject_cast<TSessionFrm *>(QApplication::activeModalWidget());
        if (!window) return;
        shown = QString::fromLatin1(window->metaObject()->className());
        kind = window->KindCode;
        mode = window->Mode;
        // Only STD windows carry Direction, and only LTD and PMD windows carry GapKind; every
        // other class leaves both at -1.
        if (auto *std = qobject_cast<TSTDTestFrm *>(window)) direction = std->Direction;
        if (auto *ltd = qobject_cast<TLTDTestFrm *>(window)) gapKind = ltd->GapKind;
        if (auto *pmd = qobject_cast<TPMDTestFrm *>(window)) gapKind = pmd->GapKind;
        window->Finished = true;   // leave without the close question
        window->close();
    });
    frm.OpenExercise(QStringLiteral(ZX_DEMO_DRILL_DIR) + u'/' + QString::fromLatin1(c.file), ModeView);
    // These are reset here because boxes is local and must not stay installed after the test.
    SetZXMessageBoxes(nullptr);
    SetDirectionChooser(nullptr);
    // For Family.STD (direction 2) the chooser must not be called and the direction must be 0 or
    // 1; for Animals.STD (1) it is asked once; for all -1 cases it is never asked.
    if (c.direction == 2) {
        EXPECT_EQ(asked, 0);   // drawn, not asked
        EXPECT_TRUE(direction == 0 || direction == 1);
    } else {
        EXPECT_EQ(direction, c.direction);
        EXPECT_EQ(asked, c.direction >= 0 ? 1 : 0);
    }
    EXPECT_EQ(gapKind, c.gapKind);
    EXPECT_EQ(shown, QString::fromLatin1(c.windowClass));
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(mode, ModeView);
    // Drill holds the exercise just opened; only the last path section is compared, because the
    // demo folder's path differs between machines.
    EXPECT_EQ(Drill->FileName.section(u'/', -1), QString::fromLatin1(c.file));
}

INSTANTIATE_TEST_SUITE_P(
    Demo, OpenInWindowTest,
    testing::Values(OpenCase{"BeVerb.MLT", "TMLTTestFrm", 0}, OpenCase{"Shapes.MPD", "TMPDTestFrm", 1},
                    OpenCase{"Home.DIC", "TDICTestFrm", 2}, OpenCase{"Food.DEP", "TDICTestFrm", 3},
                    OpenCase{"Synonyms.DEE", "TDICTestFrm", 17}, OpenCase{"Colours.WPD", "TWPDTestFrm", 4},
                    OpenCase{"PastSimple.FIL", "TPHRTestFrm", 5}, OpenCase{"Requests.PHR", "TPHRTestFrm", 6},
                    OpenCase{"Questions.QUE", "TPHRTestFrm", 8}, OpenCase{"Everyday.TRA", "TPHRTestFrm", 9},
                    OpenCase{"Greetings.PHR", "TPHRTestFrm", 18}, OpenCase{"Travel.TRA", "TPHRTestFrm", 19},
                    OpenCase{"Sentences.STM", "TSTMTestFrm", 10}, OpenCase{"Holidays.LTE", "TLTETestFrm", 12},
                    OpenCase{"Town.LTM", "TLTETestFrm", 13}, OpenCase{"Sentences.STE", "TSTMTestFrm", 14},
                    OpenCase{"WordOrder.WRD", "TWRDTestFrm", 11},
                    OpenCase{"Animals.STD", "TSTDTestFrm", 20, 1}, OpenCase{"Family.STD", "TSTDTestFrm", 20, 2},
                    OpenCase{"Weekend.LTD", "TLTDTestFrm", 15, -1, 1},
                    OpenCase{"ColourWords.PMD", "TPMDTestFrm", 16, -1, 1}),
    [](const testing::TestParamInfo<OpenCase> &info) {
        // Test names allow only letters, digits and underscores, so "BeVerb.MLT" becomes
        // "BeVerb_MLT".
        std::string name = info.param.file;
        for (char &ch : name) if (ch == '.') ch = '_';
        return name;
    });

TEST_F(WindowTest, AFileOfKind21OpensTheKeptMixedWindow)
{
    NoBoxes boxes;
    SetZXMessageBoxes(&boxes);
    RegisterSessionWindows();
    TMainFrm frm;
    const QString file = QStringLiteral(ZX_DEMO_DRILL_DIR) + QStringLiteral("/Review.QUE");
    TTestFrm *window = nullptr;
    QString drillFile;
    QTimer::singleShot(0, [&] {
        window = qobject_cast<TTestFrm *>(QApplication::activeModalWidget());
        if (!window) return;
        drillFile = window->DrillFile;
        window->Finished = true;   // leave without the close question
        window->close();
    });
    frm.OpenExercise(file, ModeLearn);
    SetZXMessageBoxes(nullptr);
    // Kind 21 must reuse the fixture's kept form rather than a new window; ASSERT stops the test
    // before window is dereferenced below.
    ASSERT_EQ(window, TestForm());
    EXPECT_EQ(drillFile, file);
    EXPECT_EQ(window->EntryMode, ModeLearn);
    EXPECT_EQ(Drill->Header.FileType, 21);
    EXPECT_TRUE(window->answer->isVisibleTo(window));   // its items are typed
}

}  // namespace
