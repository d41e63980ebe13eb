#pragma once
// Placing the frame's controls in the practice windows of the choice, word,
// picture and phrase kinds: the windows differ in where things go, not in
// what they are.

#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>

class QLabel;
class TSessionFrm;
class TSkinButton;

QFont ArialBold(int px);

// A one-line label drawn right-aligned before a field: when its text is wider
// than the label (a longer caption, a wider font on this machine), the label
// grows to the left, up to minLeft, so that the text stays whole.
void WidenLeftToText(QLabel &label, int minLeft);

// Where a window puts the frame's common controls. Every place lies inside
// the window's shape: Exit and Close sit clear of its rounded corners, and
// the indicator has room for a second line.
struct TFramePlaces {
    QRect Info{118, 19, 387, 13};
    QRect Comment{36, 322, 389, 17};
    QRect Progress{45, 421, 455, 7};
    QRect Indicator{36, 436, 470, 34};
    QPoint Exit{516, 436};
    QPoint Close{562, 6};
    QPoint TestPanel{558, 142};
    QPoint TestPercent{558, 121};
    QPoint TestMark{542, 295};
    QPoint MarkWord{506, 316};
    QPoint MarkDigit{583, 286};
    QPoint SoundPanel{562, 117};
    QPoint OK{544, 346};      // OK and Next share the place
    int ButtonY = 346;
    int CaptionY = 402;
};

// Geometry, fonts and colours of the frame's common controls.
void PlaceFrameControls(TSessionFrm &form, const TFramePlaces &places);

// A row of 80 x 30 buttons at the given lefts, with their caption labels
// centred under them.
void PlaceButtonRow(const TFramePlaces &places, const QList<TSkinButton *> &buttons,
                    const QList<QLabel *> &captions, const QList<int> &lefts);

class QEvent;
// A copy, cut or paste key on the answer field (taken and dropped by the
// typed windows, so that answers are typed, not pasted).
bool IsBlockedClipboardKey(QEvent *event);

class QPlainTextEdit;
// The answer field of the typed windows: framed, with a visible caret.
void StyleAnswerField(QPlainTextEdit &answer);

// The look of the labels and the answer field of the typed windows.
void StyleTypedControls(TSessionFrm &form, const QList<QLabel *> &captions);

// The small window of the typed word drills: the frame's controls, the row
// of buttons and the question, answer and model-answer fields with their captions.
void PlaceSmallTypedWindow(TSessionFrm &form, QLabel *lbQuestion, QLabel *lbAnswer, QLabel *lbCorrect);
// The word drills' look: the window's font, the captions and fields of the
// typed windows, and an answer field of one line without scroll bars.
void StyleWordDrill(TSessionFrm &form, const QList<QLabel *> &captions);

class QWidget;
// Tab and Shift+Tab go through the window's controls as the screen shows
// them: first those that take typing (the answer, the gaps, in reading
// order), then the others row by row from the top, each row from the left.
// A control inside a panel or a scroll box stands where the panel stands,
// so a scrolled text keeps its order. Tab from the window itself goes to the
// first of them. Run again whenever controls are made.
void OrderTabChain(QWidget &window);
