#pragma once
// The fixed beginning of a typed answer (phrase and question kinds): the
// window types it in and keeps the learner from erasing it, so every answer
// starts with it.

#include <QChar>
#include <QString>

#include "core/tools.h"

class TFixedBeginning {
public:
    TFixedBeginning() = default;
    explicit TFixedBeginning(const QString &prefix) : FPrefix(prefix) {}

    const QString &Prefix() const { return FPrefix; }
    // An answer field left empty (blanks aside) gets the beginning and one blank back.
    bool NeedsRestore(const QString &text) const { return TrimBlanks(text).isEmpty(); }
    QString Restored() const { return FPrefix + QLatin1Char(' '); }
    // Delete with the caret inside the beginning.
    bool BlocksDelete(int caret) const { return caret < FPrefix.size(); }
    // Backspace and "." with the caret inside or at the end of the beginning.
    bool BlocksChar(QChar ch, int caret) const
    {
        return (ch == QChar(8) || ch == QLatin1Char('.')) && caret <= FPrefix.size();
    }

private:
    QString FPrefix;
};
