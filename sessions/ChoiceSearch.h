#pragma once
// Typing into a list of choices: the letters typed one after another find
// the choice they spell, a whole choice before a longer one that only
// begins with them, so that "go" takes "go" and not the "going" above it.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>

class QComboBox;
class QKeyEvent;

// The row the typed letters find among the choices, or -1 when no choice
// fits them. current is the highlighted row (-1 for none); adding tells
// that the letters are added to a search under way, which then goes on from
// the highlighted row, where a new search starts from the row after it.
// Letter case and the blanks around a choice do not count. The same letter
// typed again ("gg"), when no choice begins so, steps on to the next choice
// that begins with that letter.
int TypedChoiceRow(const QStringList &choices, const QString &typed, int current, bool adding);

// The key writes letters a search takes (no Ctrl, Alt or Meta with it). A
// blank counts only when added to a search under way (adding): alone it
// is the list's own key.
bool IsSearchKey(const QKeyEvent &key, bool adding);

// The search of one window's lists: letters typed within the keyboard's
// input interval of each other make one search, and it ends when the
// interval has passed, another list is typed into, or the list opened or
// closed meanwhile.
class TChoiceSearch {
public:
    // A search key typed into the list finds a choice: its open view
    // highlights it, a closed list chooses it. False for a key that is no
    // search key, which the list then handles itself.
    bool Type(QComboBox &list, const QKeyEvent &key);
    void Reset();

private:
    bool Adding(const QComboBox &list) const;

    QPointer<QComboBox> FList;
    bool FOpen = false;
    QString FTyped;
    QElapsedTimer FSince;
};
