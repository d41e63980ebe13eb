#pragma once
// What a message box shows of a text: its lines broken where the words fit,
// and a word too long for a line (a long path) shown by its start and its
// end around "…".

#include <QRegularExpression>
#include <QString>

// Whether shown is text as a message box shows it.
inline bool ShownAsFitted(const QString &shown, const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    const QString told = QString(shown).remove(blanks), whole = QString(text).remove(blanks);
    const qsizetype cut = told.indexOf(QChar(0x2026));
    if (cut < 0) return told == whole;
    return whole.size() > told.size() && whole.startsWith(told.left(cut)) && whole.endsWith(told.mid(cut + 1));
}
