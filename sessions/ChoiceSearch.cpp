/*
 * Finds a list choice from letters typed into a combo box. TChoiceSearch::Type asks Adding whether
 * the key continues the current search, gathers the letters in FTyped, and reads the row texts and
 * the highlighted row. It then lets TypedChoiceRow pick the row, which it highlights in the open
 * view or chooses in the closed list.
 */
#include "sessions/ChoiceSearch.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

#include <algorithm>

namespace {

bool Begins(const QString &choice, const QString &typed)
{
    return choice.trimmed().startsWith(typed, Qt::CaseInsensitive);
}

bool AllAlike(const QString &typed)
{
    return typed.size() > 1 && typed.count(typed.front()) == typed.size();
}

} // namespace

int TypedChoiceRow(const QStringList &choices, const QString &typed, int current, bool adding)
{
    const qsizetype count = choices.size();
    if (typed.isEmpty() || count == 0) return -1;
    // An exact match wins from anywhere in the list, before any search from the current row.
    for (qsizetype row = 0; row < count; ++row)
        if (choices[row].trimmed().compare(typed, Qt::CaseInsensitive) == 0) return int(row);
    QString sought = typed;
    bool stepOn = !adding;
    if (AllAlike(typed) && std::none_of(choices.begin(), choices.end(), [&](const QString &c) { return Begins(c, typed); })) {
        sought = typed.left(1);
        stepOn = true;
    }
    // For example, with the choices go, going and gap, typing "g" at row 0 starts at row 1 and
    // finds going. Typing "gg" then matches no choice, so "g" is sought from row 2 and finds gap.
    const qsizetype from = current < 0 || current >= count ? 0 : stepOn ? (current + 1) % count : current;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype row = (from + i) % count;
        if (Begins(choices[row], sought)) return int(row);
    }
    return -1;
}

bool IsSearchKey(const QKeyEvent &key, bool adding)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = key.text();
    if (text.isEmpty()) return false;
    for (const QChar ch : text)
        if (!ch.isPrint()) return false;
    return adding || !text.trimmed().isEmpty();
}

bool TChoiceSearch::Adding(const QComboBox &list) const
{
    // FList is a QPointer, so a list that has been destroyed no longer matches.
    return FList == &list && FOpen == list.view()->isVisible() && FSince.isValid() &&
           FSince.elapsed() <= QApplication::keyboardInputInterval();
}

bool TChoiceSearch::Type(QComboBox &list, const QKeyEvent &key)
{
    const bool adding = Adding(list);
    if (!IsSearchKey(key, adding)) return false;
    QAbstractItemView *view = list.view();
    const bool open = view->isVisible();
    FTyped = adding ? FTyped + key.text() : key.text();
    FList = &list;
    FOpen = open;
    FSince.start();
    QStringList choices;
    for (int row = 0; row < list.count(); ++row) choices << list.itemText(row);
    const int current = open ? (view->currentIndex().isValid() ? view->currentIndex().row() : -1) : list.currentIndex();
    const int row = TypedChoiceRow(choices, FTyped, current, adding);
    // The key is taken even when nothing matches, so the list does not act on it as well.
    if (row < 0) return true;
    if (open)
        view->setCurrentIndex(list.model()->index(row, list.modelColumn(), list.rootModelIndex()));
    else
        list.setCurrentIndex(row);
    return true;
}

void TChoiceSearch::Reset()
{
    FList = nullptr;
    FTyped.clear();
    FSince.invalidate();
}
