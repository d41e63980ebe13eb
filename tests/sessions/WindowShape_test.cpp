#include "tests/sessions/DemoWindowFixture.h"

#include "sessions/IndicatorLine.h"
#include "sessions/LookUpPoint.h"
#include "sessions/SkinButton.h"

#include <QLabel>
#include <QRegion>
#include <QTextLayout>

// Every session window as a real display shows it: the shape comes from the
// routine that gives the window its mask, so the check holds on a platform
// without masks too.
namespace {

struct ShapeCase {
    const char *file;
    const char *language;
};
void PrintTo(const ShapeCase &c, std::ostream *os) { *os << c.file << " " << c.language; }

std::string CaseName(const testing::TestParamInfo<ShapeCase> &info)
{
    std::string name = info.param.file;
    for (char &ch : name)
        if (ch == '.') ch = '_';
    return name + "_" + info.param.language;
}

QString Describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class WindowShapeTest : public DemoWindowTest, public testing::WithParamInterface<ShapeCase> {
protected:
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        UseLanguage(QString::fromLatin1(GetParam().language));
    }
};

// Every control inside the shape, in each state of an item: shown,
// answered (Next in place of OK), with the list of all answers open.
TEST_P(WindowShapeTest, EveryControlLiesInsideTheShapeTheWindowGets)
{
    for (quint8 mode : {ModeLearn, ModeTest, ModeView}) {
        SCOPED_TRACE(mode == ModeLearn ? "LEARN" : mode == ModeTest ? "TEST" : "VIEW");
        TSessionFrm &form = OpenDemo(QString::fromLatin1(GetParam().file), mode);
        const QRegion shape = TSessionFrm::ShapeRegion(form.Shape());
        EXPECT_EQ(form.mask(), shape);
        auto expectInside = [&](const char *state) {
            SCOPED_TRACE(state);
            for (QWidget *w : VisibleControls(form)) {
                const QRect r = InWindow(w, form);
                EXPECT_TRUE(QRegion(r).subtracted(shape).isEmpty())
                    << w->objectName().toStdString() << " at " << Describe(r).toStdString() << " leaves the shape";
            }
        };
        expectInside("shown");
        if (auto *choice = dynamic_cast<TMLTTestFrm *>(&form))
            choice->MLTAns1Click(1);
        else
            form.btOKClick();
        expectInside("answered");
        if (form.btShowAll->isVisible() && form.btShowAll->isEnabled()) {
            form.btShowAll->setChecked(true);
            expectInside("all answers open");
        }
        Window.reset();
    }
}

// The content panel, which holds every control and shows the frame
// picture, stops at the outline; the picture's painted rim runs along it.
TEST_P(WindowShapeTest, TheContentPanelAndTheFramePictureFollowTheShape)
{
    TSessionFrm &form = OpenDemo(QString::fromLatin1(GetParam().file), ModeLearn);
    const QRegion shape = TSessionFrm::ShapeRegion(form.Shape());
    QLabel *panel = form.MainIMG;
    QRegion drawn(InWindow(panel, form));
    if (!panel->mask().isEmpty()) drawn &= panel->mask().translated(panel->mapTo(&form, QPoint(0, 0)));
    const QRegion outside = drawn.subtracted(shape);
    EXPECT_TRUE(outside.isEmpty()) << "the content panel stands out at " << Describe(outside.boundingRect()).toStdString();

    const QImage picture = panel->pixmap().toImage();
    ASSERT_FALSE(picture.isNull());
    const QRect bounds = shape.boundingRect();
    EXPECT_GE(picture.width(), bounds.width());
    EXPECT_GE(picture.height(), bounds.height());
    // Along the right edge of the shape, row by row: the rim is the darkest
    // mark within a few pixels inside the edge, darker than the body beside it.
    for (int y = 12; y < bounds.bottom() - 12; y += 5) {
        int right = -1;
        for (int x = bounds.right(); x >= 0 && right < 0; --x)
            if (shape.contains(QPoint(x, y))) right = x;
        ASSERT_GE(right, 10);
        int rim = 255;
        for (int x = right - 3; x <= right; ++x) rim = qMin(rim, qGray(picture.pixel(x, y)));
        const int body = qGray(picture.pixel(right - 8, y));
        EXPECT_LT(rim, body - 25) << "no rim at the shape's right edge " << right << " in row " << y;
    }
}

// The lines a label draws its text in, as the click look-up lays them out.
QStringList DrawnLines(const QLabel &label)
{
    QTextLayout layout(label.text(), label.font());
    LayOutDrawnText(layout, label.contentsRect(), int(label.alignment()), label.wordWrap());
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        QString text = layout.text().mid(line.textStart(), line.textLength());
        text.remove(QChar::LineSeparator);
        lines << text.trimmed();
    }
    return lines;
}

// The indicator at its longest (three-digit counts, 100 %, two-digit hint
// counts) in every mode: whole in its label, in a readable font, and broken,
// when it must be, only between its items.
TEST_P(WindowShapeTest, TheIndicatorBreaksOnlyBetweenItsItems)
{
    TSessionFrm &form = OpenDemo(QString::fromLatin1(GetParam().file), ModeLearn);
    Drill->RepeatQuestions(quint8((100 + Drill->Questions.Count() - 1) / Drill->Questions.Count()));
    const int items = Drill->Questions.Count();
    ASSERT_GE(items, 100);
    Drill->AnsweredCount = items;
    Drill->CorrectCount = items;
    ZXOptions.Intensity = 10;
    form.ItemHints = 12;
    form.SessionHints = 99;
    for (quint8 mode : {ModeLearn, ModeTest, ModeView}) {
        form.Mode = mode;
        form.UpdateIndicator();
        QLabel *line = form.lInd;
        const QString shown = line->text();
        SCOPED_TRACE(shown.toStdString());
        EXPECT_TRUE(SearchedText(shown).simplified().contains(QStringLiteral("( 100 %)")));
        const QFontMetrics fm(line->font());
        const QStringList lines = DrawnLines(*line);
        EXPECT_LE(int(lines.size()) * fm.lineSpacing(), line->contentsRect().height());
        for (const QString &l : lines) {
            EXPECT_LE(fm.horizontalAdvance(l), line->contentsRect().width()) << '"' << l.toStdString() << '"';
            EXPECT_EQ(l.count(u'('), l.count(u')')) << "a bracket broken in \"" << l.toStdString() << '"';
            EXPECT_FALSE(l.startsWith(u'%') || l.startsWith(u')') || l.endsWith(u'(')) << '"' << l.toStdString() << '"';
        }
        const QFont f = line->font();
        EXPECT_GE(f.pixelSize() > 0 ? f.pixelSize() : f.pointSize(), 9);
    }
}

// A demo session at its end, every item learned with no hint: the
// indicator holds one line in its design font's size or a little less.
TEST_P(WindowShapeTest, TheIndicatorOfADemoSessionAtItsEndIsOneLine)
{
    for (quint8 mode : {ModeLearn, ModeTest, ModeView}) {
        SCOPED_TRACE(mode == ModeLearn ? "LEARN" : mode == ModeTest ? "TEST" : "VIEW");
        TSessionFrm &form = OpenDemo(QString::fromLatin1(GetParam().file), mode);
        const int items = Drill->Questions.Count();
        Drill->AnsweredCount = items;
        Drill->CorrectCount = items;
        form.UpdateIndicator();
        const QString shown = form.lInd->text();
        SCOPED_TRACE(shown.toStdString());
        EXPECT_TRUE(shown.contains(QStringLiteral("100 %")));
        EXPECT_FALSE(shown.contains(u'\n'));
        EXPECT_LE(QFontMetrics(form.lInd->font()).horizontalAdvance(shown), form.lInd->contentsRect().width());
        const QFont f = form.lInd->font();
        EXPECT_GE(f.pixelSize() > 0 ? f.pixelSize() : f.pointSize(), 10);
        Window.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Demo, WindowShapeTest,
    ::testing::Values(ShapeCase{"BeVerb.MLT", "pl"}, ShapeCase{"BeVerb.MLT", "en"}, ShapeCase{"Shapes.MPD", "en"},
                      ShapeCase{"Home.DIC", "pl"}, ShapeCase{"Food.DEP", "en"}, ShapeCase{"Colours.WPD", "pl"},
                      ShapeCase{"PastSimple.FIL", "en"}, ShapeCase{"Requests.PHR", "pl"},
                      ShapeCase{"GivenWords.FIX", "pl"}, ShapeCase{"Prepositions.FIX", "en"},
                      ShapeCase{"Sentences.STM", "pl"}, ShapeCase{"Sentences.STE", "en"},
                      ShapeCase{"Holidays.LTE", "pl"}, ShapeCase{"Town.LTM", "en"}, ShapeCase{"WordOrder.WRD", "pl"},
                      ShapeCase{"WordOrder.WRD", "en"}, ShapeCase{"Weekend.LTD", "pl"},
                      ShapeCase{"ColourWords.PMD", "en"}, ShapeCase{"Animals.STD", "pl"}, ShapeCase{"Family.STD", "en"}),
    CaseName);

} // namespace
