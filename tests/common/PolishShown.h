#pragma once
// The Polish a reader of the English interface meets in a window: in its
// title, captions, hints, tab texts, list headers, menus and the entries of
// its boxes; not in what the user typed or an exercise holds (edits, list
// rows). A text given in both languages ("Koło / A circle") carries its
// English half and counts as none. Polish is a letter only Polish has, or a
// word of the shipped Polish texts that the English ones never use.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QToolBar>

#include "platform/IniFile.h"

namespace polish_shown {

inline const QRegularExpression &Word()
{
    static const QRegularExpression word(QStringLiteral("\\p{L}{3,}"), QRegularExpression::UseUnicodePropertiesOption);
    return word;
}

inline QSet<QString> WordsOf(const QString &programDir, const QStringList &files)
{
    QSet<QString> words;
    for (const QString &name : files) {
        const TIniFile ini(programDir + name, TIniFile::Style::RawLines);
        for (const QString &section : ini.ReadSections())
            for (const TIniFile::Entry &entry : ini.FindSection(section)->Entries)
                for (auto it = Word().globalMatch(entry.Value); it.hasNext();) words.insert(it.next().captured().toLower());
    }
    return words;
}

// Shown where the user can see it: in the window, or on a tab page the user can choose.
inline bool Reachable(QWidget *w, QWidget *window)
{
    for (QWidget *up = w; up && up != window; up = up->parentWidget()) {
        if (up->isVisibleTo(up->parentWidget())) continue;
        QWidget *stack = up->parentWidget();
        auto *pages = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
        if (!pages || pages->indexOf(up) < 0 || !pages->isTabVisible(pages->indexOf(up))) return false;
    }
    return true;
}

// Qt's own parts of a control (a spin box's edit, a box's list) show the control's data.
inline bool PartOfQtControl(QWidget *w)
{
    for (QWidget *up = w->parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<QAbstractSpinBox *>(up) || qobject_cast<QComboBox *>(up) || qobject_cast<QTabBar *>(up))
            return true;
    return false;
}

}  // namespace polish_shown

// Whether text reads as Polish; programDir holds the shipped language files.
inline bool LooksPolish(const QString &text, const QString &programDir)
{
    using namespace polish_shown;
    // The English half of a text in both languages is the one read.
    QString read = text.contains(QLatin1String(" / ")) ? text.section(QLatin1String(" / "), -1) : text;
    // An address is no word of either language.
    static const QRegularExpression address(QStringLiteral("\\S+://\\S+"));
    read.remove(address);
    static const QRegularExpression letters(QStringLiteral("[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]"));
    if (letters.match(read).hasMatch()) return true;
    static QHash<QString, QSet<QString>> polishWords;
    if (!polishWords.contains(programDir)) {
        QSet<QString> words = WordsOf(programDir, {QStringLiteral("zx50pl.lng"), QStringLiteral("zx50pl.msg"),
                                                   QStringLiteral("zx50.edi")});
        words.subtract(WordsOf(programDir, {QStringLiteral("zx50en.lng"), QStringLiteral("zx50en.msg")}));
        polishWords.insert(programDir, words);
    }
    const QSet<QString> &words = polishWords[programDir];
    for (auto it = Word().globalMatch(read); it.hasNext();)
        if (words.contains(it.next().captured().toLower())) return true;
    return false;
}

// Every Polish text of the window, as "window.component: text". The
// components named in own show names each in its own language (the
// languages to choose from).
inline QStringList PolishShown(QWidget *window, const QString &programDir, const QStringList &own = {})
{
    using namespace polish_shown;
    QStringList found;
    const auto note = [&](const QObject *owner, const QString &what, QString text) {
        if (Qt::mightBeRichText(text)) text = QTextDocumentFragment::fromHtml(text).toPlainText();
        if (LooksPolish(text, programDir))
            found << window->objectName() + u'.' + owner->objectName() + what + QStringLiteral(": ") + text;
    };
    note(window, QStringLiteral(" title"), window->windowTitle());
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!Reachable(w, window) || PartOfQtControl(w) || own.contains(w->objectName())) continue;
        if (auto *label = qobject_cast<QLabel *>(w)) note(w, QString(), label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(w)) note(w, QString(), button->text());
        if (auto *group = qobject_cast<QGroupBox *>(w)) note(w, QString(), group->title());
        note(w, QStringLiteral(" hint"), w->toolTip());
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i)) note(w, QStringLiteral(" tab"), tabs->tabText(i));
        if (auto *box = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < box->count(); ++i) note(w, QStringLiteral(" entry"), box->itemText(i));
        if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model() && !qobject_cast<QHeaderView *>(w)) {
            auto *header = view->findChild<QHeaderView *>();
            for (int i = 0; i < view->model()->columnCount(); ++i)
                if (!header || (!header->isHidden() && !header->isSectionHidden(i)))
                    note(w, QStringLiteral(" column"), view->model()->headerData(i, Qt::Horizontal).toString());
        }
        if (auto *bar = qobject_cast<QToolBar *>(w))
            for (QAction *action : bar->actions())
                if (action->isVisible() && !action->isSeparator()) {
                    note(action, QString(), action->text());
                    note(action, QStringLiteral(" hint"), action->toolTip());
                }
    }
    for (QMenu *menu : window->findChildren<QMenu *>()) {
        note(menu, QString(), menu->title());
        for (QAction *action : menu->actions())
            if (action->isVisible() && !action->isSeparator()) note(action, QString(), action->text());
    }
    found.removeDuplicates();
    return found;
}
