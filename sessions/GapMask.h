#pragma once
// A typed gap may open showing a mask for the learner to read: the letters
// a prompt or a hint gives away, and a mark for each letter still hidden.
// The mask stays in view, also while the gap has the keys, until the
// learner's first key that writes; that key takes the whole mask away, so
// that the learner's letters stand alone, however many of them it showed.

#include <QChar>

class QInputMethodEvent;
class QKeyEvent;
class QString;
class QWidget;

// The gap shows this mask now; it is told from the learner's letters by it.
void RememberMask(QWidget *gap, const QString &mask);
// The gap's entry is still the mask it was given, and the mask still hides
// a letter (holds the mark hidden). Whatever else stands in the gap (the
// learner's letters, a model answer) was written over the mask, even a mark
// the learner typed.
bool MaskInView(const QWidget *gap, const QString &entry, QChar hidden);

// What a key does to a gap that shows its mask.
enum class TMaskKey {
    Keeps,       // a caret move or a command: the mask stays
    Writes,      // a letter (AltGr ones too) or a paste: the mask goes, then the key writes
    TakesAway,   // Backspace or Delete: the mask goes, and that is all the key does
};
TMaskKey MaskKeyEffect(const QKeyEvent &key);
// Letters an input method composes take the mask away as typed ones do.
bool MaskTakenBy(const QInputMethodEvent &event);
