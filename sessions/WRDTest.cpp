/*
 * Builds the sentence-building window: the item's question text is cut into tiles by TWordBoard,
 * one tile widget per board box, keyed by the box's name. A press, move and release on a tile go
 * to the board's Press, Move and Release, and SyncTiles then copies the board's boxes onto the
 * widgets, so the board alone decides where tiles go. The sentence built on the line is judged
 * with IsAcceptedAnswer, the question text counting as one more answer, and the question text is
 * also what is shown as the correct answer.
 */
#include "sessions/WRDTest.h"

#include "core/struct.h"
#include "sessions/SessionLayout.h"
#include "sessions/SkinButton.h"
#include "sessions/TypedAnswers.h"
#include "sessions/WordTile.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>

TWRDTestFrm::TWRDTestFrm(QWidget *parent) : TSessionFrm(TShape::Large, parent)
{
    setObjectName(QStringLiteral("WRDTestFrm"));
    setFixedSize(641, 481);
    QFont base(QStringLiteral("MS Sans Serif"));
    base.setPixelSize(11);
    setFont(base);

    TFramePlaces p;
    p.Info = QRect(117, 20, 404, 13);
    p.TestPanel = QPoint(558, 134);
    p.TestPercent = QPoint(558, 117);
    p.SoundPanel = QPoint(562, 133);
    p.Close = QPoint(562, 4);
    PlaceFrameControls(*this, p);
    PlaceButtonRow(p, {btInstructions, btHelp, btHint, btGrammar, btDictionary, btPlay},
                   {lbInstructions, lbHelp, lbHint, lbGrammar, lbDictionary, lbPlay}, {38, 120, 202, 284, 366, 448});

    // The line and the pool, drawn under the tiles so the learner sees where
    // the sentence goes.
    auto area = [this](const char *name, const QRect &r, const QString &style) {
        auto *f = new QFrame(MainIMG);
        f->setObjectName(QString::fromLatin1(name));
        f->setGeometry(r);
        f->setStyleSheet(style);
        // Lowered beneath MainIMG's other children, so labels and tiles are drawn over the band
        // and the pool.
        f->lower();
        // Clicks on the band or the pool pass through to what lies under them.
        f->setAttribute(Qt::WA_TransparentForMouseEvents);
    };
    area("LineBand", QRect(24, 58, 585, 30),
         QStringLiteral("QFrame { background: rgba(255,255,255,150); border-bottom: 2px solid #7574d1; }"));
    area("PoolArea", QRect(TWordBoard::PoolLeft, TWordBoard::PoolTop, TWordBoard::PoolWidth, TWordBoard::PoolHeight),
         QStringLiteral("QFrame { background: rgba(255,255,255,70); border: 1px dotted #9a99d8; }"));
    // The picture goes below the window's other controls, so the frame's own controls stay visible
    // over it.
    MainIMG->lower();

    // No answer field and no list of answers: the line is the answer.
    answer->hide();
    btShowAll->hide();
    pnShowAll->hide();
    lQuestion->hide();
    // The correct sentence is shown in a wide line under the pool.
    lCorrect->setGeometry(33, 282, 574, 21);
    lCorrect->setFont(ArialBold(16));
    lCorrect->setStyleSheet(QStringLiteral("color: navy"));

    AddRecordingKeys(true, true, true);
    AddGrammarKey();
    FormCreate();
}

TTileColors TWRDTestFrm::TileColors()
{
    TTileColors c;
    c.Face = 0xFFFFDB;
    c.Hot = 16769755;
    c.Pressed = 16769755;
    c.Frame = 13726837;
    return c;
}

int TWRDTestFrm::WordWidth(const QString &Text) const
{
    // Measured in the same font the tiles use, so board boxes fit their captions.
    return TWordTile::TextWidth(Text, TWordTile::TileFont(font()));
}

QList<TWordTile *> TWRDTestFrm::Tiles() const
{
    QList<TWordTile *> tiles;
    // In board order; a box without a widget is skipped.
    for (const TTileBox &box : FBoard.Tiles)
        if (TWordTile *t = FTiles.value(box.Name)) tiles << t;
    return tiles;
}

void TWRDTestFrm::FreeWordButtons()
{
    // The widgets are deleted, then both the hash and the board are emptied, so no name or box
    // still refers to a deleted tile.
    for (TWordTile *t : std::as_const(FTiles)) delete t;
    FTiles.clear();
    FBoard.Clear();
}

void TWRDTestFrm::BuildWordPool(const QString &Text)
{
    FreeWordButtons();
    // The board measures each token through this callback when it lays out the boxes.
    FBoard.Build(Text, [this](const QString &token) { return WordWidth(token); });
    for (const TTileBox &box : FBoard.Tiles) {
        // One widget per board box, stored under the box's name, which is also how mouse events
        // find the box again.
        auto *tile = new TWordTile(box.Name, box.Caption, TileColors(), MainIMG);
        tile->setGeometry(box.Box);
        connect(tile, &TWordTile::MouseDown, this, &TWRDTestFrm::WordMouseDown);
        connect(tile, &TWordTile::MouseMove, this, &TWRDTestFrm::WordMouseMove);
        connect(tile, &TWordTile::MouseUp, this, &TWRDTestFrm::WordMouseUp);
        tile->show();
        FTiles.insert(box.Name, tile);
    }
}

void TWRDTestFrm::SyncTiles()
{
    for (const TTileBox &box : FBoard.Tiles)
        if (TWordTile *t = FTiles.value(box.Name); t && t->geometry() != box.Box) t->setGeometry(box.Box);
}

void TWRDTestFrm::ShowItem(TQuestionItem &item)
{
    lCorrect->clear();
    // The item's question text is the sentence to be rebuilt.
    BuildWordPool(item.Question);
    // Play is enabled only when the first answer has a sound; the count is checked first, so an
    // item without answers never reaches Answers[0].
    btPlay->setEnabled(item.Answers.Count() > 0 && !item.Answers[0].WaveFile.isEmpty());
}

void TWRDTestFrm::WordMouseDown(TWordTile *tile, Qt::MouseButton button, const QPoint &pos)
{
    if (button != Qt::LeftButton) return;
    // In look-up mode a press looks the caption up instead of starting a drag; the last argument
    // is the caption's left offset in the tile, e.g. tile 80 wide, text 50 wide gives 15.
    if (LookUpMode) {
        const int textWidth = TWordTile::TextWidth(tile->Caption(), tile->font());
        try {
            SessionServices().DictionarySearch(tile->Caption(), pos.x(), pos.y(), tile->width(), tile->font(),
                                               (tile->width() - textWidth) / 2);
        } catch (...) {
        }
        EndLookUp();
        return;
    }
    // The board records the press by the tile's name; raising the widget keeps it drawn over the
    // other tiles while dragged.
    FBoard.Press(tile->objectName(), pos);
    tile->raise();
}

void TWRDTestFrm::WordMouseMove(TWordTile *tile, const QPoint &pos)
{
    // Moves count only while the board is dragging, and widgets are synced only when Move reports
    // a change.
    if (LookUpMode || !FBoard.Dragging) return;
    if (FBoard.Move(tile->objectName(), pos)) SyncTiles();
}

void TWRDTestFrm::WordMouseUp(TWordTile *tile, Qt::MouseButton button, const QPoint &)
{
    if (LookUpMode) {
        EndLookUp();
        return;
    }
    // The release of a press that looked a word up, or of another button, drops nothing.
    if (button != Qt::LeftButton || !FBoard.Dragging) return;
    // The board settles the dropped tile's place and may move others; all widgets are then synced.
    FBoard.Release(tile->objectName());
    SyncTiles();
}

bool TWRDTestFrm::IsCorrectAnswer(const QString &Text)
{
    const TQuestionItem *item = CurrentItem();
    // An empty built sentence is refused outright, since JudgeEmptyText stays false; empty answers
    // give no variant and the question text is accepted.
    TTypedRule rule;
    rule.SkipEmptyAnswers = true;
    rule.QuestionAccepted = true;
    // Without a current item nothing is accepted.
    return item && IsAcceptedAnswer(*item, Text, rule);
}

QString TWRDTestFrm::GetCorrectAnswer()
{
    const TQuestionItem *item = CurrentItem();
    return item ? item->Question : QString();
}

void TWRDTestFrm::CheckAnswer(QString Text)
{
    // Each CR LF pair becomes one blank, so a text broken over lines compares as one line.
    Text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    const bool right = IsCorrectAnswer(Text);
    // Holds the sentence only after a right answer, empty after a wrong one.
    AcceptedAnswer = right ? GetCorrectAnswer() : QString();
    // The correct sentence is shown after both right and wrong answers.
    lCorrect->setText(GetCorrectAnswer());
    // No answer sound follows, in VIEW neither.
    if (right)
        AnswerRight();
    else
        AnswerWrong();
}
