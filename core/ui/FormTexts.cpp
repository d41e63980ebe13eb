/*
 * Reads the lines of one section of a language file and applies each to the window in file order,
 * so a later line for the same property wins. ApplyLine splits a line into component, property and
 * value, FindComponent finds the target, and the property name chooses between the shortcut,
 * column, font, designer-named and plain Qt property setters. Each setter checks the target's type
 * and the value's conversion, and returns without change when either fails, so a bad line is
 * skipped and the next one still applies.
 */
#include "core/ui/FormTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMetaProperty>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWidget>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "platform/StoredPath.h"

namespace {

// Case-insensitive equality with an ASCII name, so "caption", "CAPTION" and "Caption" all match
// the same property.
bool Same(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// An empty name stands for the window itself. Otherwise the result is the first descendant, at any
// depth, whose objectName matches ignoring case, so of two children named alike only the first one
// found gets the line.
QObject *FindComponent(QWidget *form, const QString &name)
{
    if (name.isEmpty()) return form;
    const QList<QObject *> children = form->findChildren<QObject *>();
    for (QObject *child : children)
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0) return child;
    return nullptr;
}

// Decimal only, with blanks around the number ignored: " 12 " gives 12, while "12px" or "0x0C"
// fail and the property stays as it was.
bool ToInt(const QString &text, int &value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok, 10);
    return ok;
}

// Only the words True and False, in any case, are accepted: "1" or "yes" fail and the caller then
// sets nothing.
bool ToBool(const QString &text, bool &value)
{
    if (Same(text.trimmed(), "True")) value = true;
    else if (Same(text.trimmed(), "False")) value = false;
    else return false;
    return true;
}

// A tab page's caption is its tab's text.
bool SetTabText(QWidget *page, const QString &value)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so a page's grandparent is the tab
    // widget. A widget that is not one of its pages returns false, and the caller goes on to the
    // text or title property.
    auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    if (!tabs || tabs->indexOf(page) < 0) return false;
    tabs->setTabText(tabs->indexOf(page), value);
    return true;
}

void SetCaption(QObject *target, QWidget *form, const QString &value)
{
    // The specific types are tried first because a button or a label also has a text property.
    // After them, a window, the form itself or a dock widget gets its title, a tab page its tab
    // text, and any other widget its text property or, failing that, its title property.
    if (auto *action = qobject_cast<QAction *>(target)) return action->setText(value);
    if (auto *menu = qobject_cast<QMenu *>(target)) return menu->setTitle(value);
    if (auto *group = qobject_cast<QGroupBox *>(target)) return group->setTitle(value);
    if (auto *button = qobject_cast<QAbstractButton *>(target)) return button->setText(value);
    if (auto *label = qobject_cast<QLabel *>(target)) return label->setText(value);
    auto *widget = qobject_cast<QWidget *>(target);
    // Objects that are no controls (a list's columns) carry their own caption.
    if (!widget && target->metaObject()->indexOfProperty("caption") >= 0) {
        target->setProperty("caption", value);
        return;
    }
    if (!widget) return;
    if (widget == form || widget->isWindow() || qobject_cast<QDockWidget *>(widget)) return widget->setWindowTitle(value);
    if (SetTabText(widget, value)) return;
    if (widget->metaObject()->indexOfProperty("text") >= 0) widget->setProperty("text", value);
    else if (widget->metaObject()->indexOfProperty("title") >= 0) widget->setProperty("title", value);
}

// Any other property: the Qt property of that name (first letter lowered),
// its value converted from the text by the property's type.
void SetQtProperty(QObject *target, const QString &name, const QString &value)
{
    // The designer's capitalised name becomes Qt's: "ReadOnly" looks up readOnly. A property the
    // target lacks, or one it cannot write, is skipped.
    QByteArray qtName = name.toLatin1();
    if (!qtName.isEmpty()) qtName[0] = QChar::toLower(static_cast<char16_t>(qtName[0]));
    const int index = target->metaObject()->indexOfProperty(qtName.constData());
    if (index < 0) return;
    const QMetaProperty property = target->metaObject()->property(index);
    if (!property.isWritable()) return;
    // Enum values are read by key name. A flag set in the designer's form "[AlignLeft,AlignTop]"
    // becomes "AlignLeft|AlignTop" for keysToValue, and an unknown key leaves ok false so that
    // nothing is written.
    if (property.isEnumType()) {
        bool ok = false;
        const int key = property.isFlagType()
                            ? property.enumerator().keysToValue(value.trimmed().remove('[').remove(']').replace(',', '|').toLatin1(), &ok)
                            : property.enumerator().keyToValue(value.trimmed().toLatin1(), &ok);
        if (ok) property.write(target, key);
        return;
    }
    // Only int, unsigned, bool and string properties convert from text; a property of any other
    // type is left alone.
    switch (property.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: {
        int number;
        if (ToInt(value, number)) property.write(target, number);
        return;
    }
    case QMetaType::Bool: {
        bool flag;
        if (ToBool(value, flag)) property.write(target, flag);
        return;
    }
    case QMetaType::QString:
        property.write(target, value);
        return;
    default:
        return;
    }
}

void SetProperty(QObject *target, QWidget *form, const QString &name, const QString &value)
{
    auto *widget = qobject_cast<QWidget *>(target);
    auto *action = qobject_cast<QAction *>(target);
    int number;
    bool flag;
    // Names with the designer's meaning are handled here, in any case; every other name falls
    // through to the Qt property of that name.
    if (Same(name, "Caption")) {
        SetCaption(target, form, value);
    } else if (Same(name, "Hint")) {
        if (action) action->setToolTip(value);
        else if (widget) widget->setToolTip(value);
    } else if (Same(name, "Visible") || Same(name, "Enabled") || Same(name, "Checked")) {
        // Written as the lower-case Qt property, so "Enabled=False" reaches setEnabled(false) on a
        // widget or an action alike.
        if (ToBool(value, flag)) target->setProperty(name.toLower().toLatin1().constData(), flag);
    } else if (widget && (Same(name, "Width") || Same(name, "Height"))) {
        // A negative size is refused, while Left and Top below accept negatives, which place a
        // child partly outside its parent.
        if (!ToInt(value, number) || number < 0) return;
        if (Same(name, "Width")) widget->resize(number, widget->height());
        else widget->resize(widget->width(), number);
    } else if (widget && (Same(name, "Left") || Same(name, "Top"))) {
        if (!ToInt(value, number)) return;
        if (Same(name, "Left")) widget->move(number, widget->y());
        else widget->move(widget->x(), number);
    } else {
        SetQtProperty(target, name, value);
    }
}

void SetFontProperty(QObject *target, const QString &name, const QString &value)
{
    auto *widget = qobject_cast<QWidget *>(target);
    auto *action = qobject_cast<QAction *>(target);
    if (!widget && !action) return;
    // Starts from the current font, so each Font line changes one attribute and keeps the rest.
    QFont font = widget ? widget->font() : action->font();
    int number;
    if (Same(name, "Name")) {
        font.setFamily(value);
    } else if (Same(name, "Size")) {
        if (!ToInt(value, number) || number <= 0) return;
        font.setPointSize(number);
    } else if (Same(name, "Height")) {
        // The designer stores a negative height for a character height in pixels.
        if (!ToInt(value, number) || number == 0) return;
        // Height=-11 gives an 11-pixel font; a positive height is taken as pixels too, and zero is
        // refused.
        font.setPixelSize(qAbs(number));
    } else if (Same(name, "Style")) {
        // Style gives the whole set: "[fsBold]" sets bold and clears italic, underline and
        // strike-out, "[]" clears all four, and one unknown item drops the line before the font
        // changes.
        const QString set = value.trimmed();
        if (!set.startsWith('[') || !set.endsWith(']')) return;
        bool bold = false, italic = false, underline = false, strikeOut = false;
        for (const QString &item : set.mid(1, set.size() - 2).split(',', Qt::SkipEmptyParts)) {
            const QString style = item.trimmed();
            if (Same(style, "fsBold")) bold = true;
            else if (Same(style, "fsItalic")) italic = true;
            else if (Same(style, "fsUnderline")) underline = true;
            else if (Same(style, "fsStrikeOut")) strikeOut = true;
            else return;
        }
        font.setBold(bold);
        font.setItalic(italic);
        font.setUnderline(underline);
        font.setStrikeOut(strikeOut);
    } else {
        return;
    }
    if (widget) widget->setFont(font);
    else action->setFont(font);
}

void SetColumnProperty(QObject *target, int column, const QString &name, const QString &value)
{
    // Column lines need a view with a model, and a caption for a column past the last one is
    // ignored.
    auto *view = qobject_cast<QAbstractItemView *>(target);
    if (!view || !view->model()) return;
    int number;
    if (Same(name, "Caption")) {
        if (auto *tree = qobject_cast<QTreeWidget *>(view)) {
            if (column < tree->columnCount()) tree->headerItem()->setText(column, value);
        } else if (auto *table = qobject_cast<QTableWidget *>(view)) {
            if (column >= table->columnCount()) return;
            // A table column may have no header item yet, so one is made before the caption can be
            // set.
            if (!table->horizontalHeaderItem(column)) table->setHorizontalHeaderItem(column, new QTableWidgetItem);
            table->horizontalHeaderItem(column)->setText(value);
        } else if (column < view->model()->columnCount()) {
            view->model()->setHeaderData(column, Qt::Horizontal, value);
        }
    } else if (Same(name, "Width") && ToInt(value, number) && number >= 0) {
        // Only tree and table views have column widths to set; a width given for another view is
        // ignored.
        if (auto *tree = qobject_cast<QTreeView *>(view)) tree->setColumnWidth(column, number);
        else if (auto *table = qobject_cast<QTableView *>(view)) table->setColumnWidth(column, number);
    }
}

void ApplyLine(QWidget *form, const QString &line)
{
    // Example: "btnOK.Caption=&OK" gives component btnOK, property Caption and value &OK. A line
    // with no dot has an empty component and applies to the window, and the value runs from the
    // first '=' to the end, so "Hint=a=b" sets "a=b".
    const qsizetype dot = line.indexOf('.');
    const QString component = dot < 0 ? QString() : line.left(dot);
    const QString rest = dot < 0 ? line : line.mid(dot + 1);
    const qsizetype eq = rest.indexOf('=');
    if (eq < 0) return;
    const QString property = rest.left(eq);
    const QString value = rest.mid(eq + 1);

    QObject *target = FindComponent(form, component);
    if (!target) return;

    const qsizetype subDot = property.indexOf('.');
    if (subDot < 0) {
        if (Same(property, "ShortCut")) {
            if (auto *action = qobject_cast<QAction *>(target))
                action->setShortcut(QKeySequence::fromString(value, QKeySequence::PortableText));
            return;
        }
        SetProperty(target, form, property, value);
        return;
    }
    const QString head = property.left(subDot);
    // The sub-property is cut to 50 characters; the head alone chooses between the column and font
    // setters, and any other head is ignored.
    const QString sub = property.mid(subDot + 1).left(50);
    // A head such as "Columns[2]" names column 2. Only the single character after '[' is read, so
    // the index runs from 0 to 9.
    if (head.contains(QLatin1String("COLUMNS"), Qt::CaseInsensitive)) {
        const qsizetype open = head.indexOf('[');
        if (open < 0 || open + 1 >= head.size() || !head.at(open + 1).isDigit()) return;
        SetColumnProperty(target, head.at(open + 1).digitValue(), sub, value);
    } else if (Same(head, "Font")) {
        SetFontProperty(target, sub, value);
    }
}

} // namespace

void LoadFormTexts(QWidget *form, const QString &fileName, const QString &section)
{
    if (!form) return;
    // A bare name is joined to ZXOptions.ProgramDir; a name with a folder is used as given.
    const QString path = IsBareName(fileName) ? ZXOptions.ProgramDir + fileName : fileName;
    QStringList lines;
    ReadIniSection(path, section, lines);
    for (const QString &line : lines) {
        // Empty lines and lines starting with ';' are comments. Each other line is applied on its
        // own, so one that fails leaves the rest unaffected.
        if (line.isEmpty() || line.startsWith(';')) continue;
        ApplyLine(form, line);
    }
}
