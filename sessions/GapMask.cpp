/*
 * Keeps a gap's mask as the widget's dynamic property "Mask", so MaskInView can tell the mask from
 * typed letters. Key and input-method events are sorted by whether they take the mask away.
 */
#include "sessions/GapMask.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace {

const char *const MaskProperty = "Mask";

} // namespace

void RememberMask(QWidget *gap, const QString &mask) { gap->setProperty(MaskProperty, mask); }

bool MaskInView(const QWidget *gap, const QString &entry, QChar hidden)
{
    // Both tests are needed: a mask whose letters are all revealed no longer holds the mark, and
    // so it is not in view.
    return entry.contains(hidden) && entry == gap->property(MaskProperty).toString();
}

TMaskKey MaskKeyEffect(const QKeyEvent &key)
{
    if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete) return TMaskKey::TakesAway;
    // Ctrl with a letter is a command; AltGr, which some systems report as Ctrl and Alt, writes.
    const Qt::KeyboardModifiers command = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    // Ctrl alone or Alt alone makes a command, but Ctrl with Alt together counts as writing.
    bool writes = !key.text().isEmpty() && (command == Qt::NoModifier || command == (Qt::ControlModifier | Qt::AltModifier));
    // A single non-printing character, such as Tab or Escape, keeps the mask.
    for (const QChar ch : key.text()) writes = writes && ch.isPrint();
    // A paste writes, even though it is a Ctrl key.
    return writes || key.matches(QKeySequence::Paste) ? TMaskKey::Writes : TMaskKey::Keeps;
}

bool MaskTakenBy(const QInputMethodEvent &event) { return !event.commitString().isEmpty(); }
