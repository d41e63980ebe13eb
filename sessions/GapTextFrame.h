#pragma once
// What the long-text window (LTETest.h) and the single-sentence window
// (STMTest.h) share: an item shown as word labels and gap controls inside
// the scroll box scLTE, laid out in lines; typed gaps (a centred line edit)
// or gaps chosen from a list (a list-only combo box); the check of every
// gap, the colours after it, the letter-revealing hint and the "Correct"
// hint that fills in one right answer per click once the item is checked.
//
// The controls are made when an item is shown, named "QText"n and "QItem"n
// in text order; ListBox2 keeps their names and every pass looks them up
// again, skipping a name that is gone. A control's hint text is data (its
// alternatives, its right option or the line-break mark), never a tool tip.
// The text steps themselves are GapText.h.

#include "sessions/ChoiceSearch.h"
#include "sessions/GapText.h"
#include "sessions/SessionFrame.h"

#include <QPointer>

class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QScrollArea;

class TGapTextFrm;

// Arms the "Correct" hint when OK's steps end, however they end.
struct TArmCorrectHint {
    TGapTextFrm *Form;
    quint64 Serial;
    ~TArmCorrectHint();
};

class TGapTextFrm : public TSessionFrm {
    Q_OBJECT
public:
    // Where the two windows differ inside the gap mechanism.
    struct TGapSwitches {
        bool GapHints = false;            // notes in parentheses after gaps
        bool ColorsInTest = true;         // the gaps are coloured after a check in TEST too
        bool LayoutUnpainted = false;     // the box is not repainted while it is laid out
        bool MeasuredReveal = false;      // a round re-measures each gap, lays out only after a change
                                          // and says when nothing changed
        bool RefocusOnChange = false;     // a changed gap takes the focus again, caret at the end
        bool SoundHintNeedsSound = false; // the sound hint also needs the right answer's or the item's sound
        bool WordAlternativesOnly = false; // a typed gap's empty alternatives beside a word are dropped, so an
                                          // empty gap is never right where a word is expected ("-" says no word)
        QString HintAgainDefault;         // the tip's check-box caption when the message file has none
    };

    int GapKind = TypedGaps;    // set by the opener
    int BuildKind = 0;
    int RevealRound = -1;
    QString FirstGapName, LastGapName;
    QStringList ListBox1;       // the chunk list of the item being built
    QStringList ListBox2;       // the names of the item's labels and gaps in text order

    QScrollArea *scLTE;
    QLabel *lF;
    QTimer *HintTimer;

    void BuildItem(const QString &Text, int Kind);
    void FreeItemControls();
    void ReflowGaps();
    int GapWidth(const QString &Text) const;
    int PickListWidth(const QStringList &Options) const;
    void SetGapsReadOnly(bool ReadOnly);
    // True when every gap is accepted; wrong gets the number of the others.
    bool CheckGaps(int &wrong) const;
    void ColorGaps();
    QString GetFilledText() const;
    QString GetCorrectText() const;
    void RevealLetters();
    void btPoprawClick();
    void HintTimerTimer();
    void SetGapCursors(int Which);
    // The last step of OK, also after an error: the "Correct" hint is armed
    // while the item is not learned, unless Next left the item meanwhile.
    void ArmCorrectHint(quint64 serial);
    // OK: the gaps read-only, Next shown but not focused (Enter in the last
    // gap now means Next), the check, the colours, the "Correct" hint armed.
    void btOKClick() override;
    void btHintClick() override;
    void btNextClick() override;

    // The item's labels and gaps that still exist, in text order.
    QList<QWidget *> ItemControls() const;
    // The same as the text steps see them.
    QList<TGapPiece> Pieces() const;
    QWidget *FindControl(const QString &name) const;
    // A gap's entry, and the background a check or the "Correct" hint gave it.
    static QString GapEntry(const QWidget *gap);
    static void SetGapEntry(QWidget *gap, const QString &text);
    static QColor GapColor(const QWidget *gap);
    // The gap still shows the letters a prompt or a hint put there, with a
    // "*" for each one still hidden; the learner has not typed into it yet.
    static bool ShowsMask(const QWidget *gap);

protected:
    TGapTextFrm(const TGapSwitches &switches, QWidget *parent);
    // The large window's controls at the places both windows share, the box at its own.
    void PlaceControls(const QRect &box);

    // The steps of showing an item: read-only cleared, the item built and
    // laid out, its starting reveal rounds.
    void ShowGapItem(TQuestionItem &item);
    // Typing goes into the first gap, a mask there included: the mask stays
    // in view until the first key (MaskKey).
    void ItemReady() override;
    void ItemCleanUp() override;
    // The buttons OK enables (the sound buttons by the window's rule).
    virtual void EnableAfterOK() {}
    // After the check and the colours.
    virtual void AfterGapCheck() {}
    // VIEW hears the item's own sound after each check.
    void PlayItemSoundInView(quint64 serial);
    QString AnswerSound(const TQuestionItem &item) const override;
    // Gap texts are written with their removed notes and entries.
    void WritePieces(const QList<TGapPiece> &pieces);

    void GapChange(QWidget *gap);
    void GapKeyDown(QWidget *gap);
    // A key in a typed gap that still shows its mask: a key that writes
    // (a letter, Backspace, Delete, a paste) first takes the whole mask away,
    // so that the learner's letters stand alone, however many of them the
    // mask showed. True when the key is used up by that.
    bool MaskKey(QWidget *gap, QKeyEvent *key);
    void GapMouseDown(QWidget *gap, const QPoint &pos);

    bool eventFilter(QObject *watched, QEvent *event) override;

    TGapSwitches FSwitches;
    QWidget *FBox;   // scLTE's page, the parent of the item's controls

private:
    QLabel *MakeWordLabel(int n, const TGapPiece &piece);
    QLineEdit *MakeTypedGap(int n, const TGapPiece &piece);
    QComboBox *MakeChosenGap(int n, const QString &gapText);
    void SetupGap(QWidget *gap, int n, const QString &hint);
    // Writes a mask the learner is to read (a letter prompt, a hint's letters).
    static void ShowMask(QWidget *gap, const QString &text);
    // The gap a watched object belongs to (a combo box's line edit gives its box).
    QWidget *GapOf(QObject *watched) const;
    // Opens a list that can still be chosen from.
    void OpenList(QWidget *gap);
    // Opens a gap's list; one with nothing chosen highlights nothing.
    void ShowList(QComboBox *list);
    // A key in the open list of a gap: Alt+Down steps as Down does, Tab and
    // Shift+Tab take the highlighted entry and go on, letters highlight the
    // choice they spell; true when taken.
    bool OpenListKey(QAbstractItemView *view, QKeyEvent *key);
    // The point of a press on the list itself is on its arrow.
    static bool OnListArrow(QComboBox *list, QObject *watched, const QPoint &pos);
    void SizeLabel(QLabel *label) const;
    void SetGapColor(QWidget *gap, const QColor &color, bool bold);
    // A chosen gap's colours (navy text; the background unless invalid) and weight.
    static void PaintChosenGap(QComboBox *list, const QColor &background, bool bold);

    QPointer<QComboBox> FPressedList;   // a list pressed outside its arrow, opened on the release
    TChoiceSearch FSearch;              // the letters typed into the open list
};
