#pragma once
// Message boxes of what a read or a save met in the middle of its work, where
// no box's own loop may run: each is opened once the command is over, or,
// while the start holds them over its own questions (which would otherwise
// open over the box and hide it), once it lets them go.

#include <QString>
#include <QStringList>

class TLaterBoxes {
public:
    void Tell(const QString &text);
    void Hold(bool held);
    // Nothing waits and nothing is held.
    void Reset();

private:
    bool FHeld = false;
    QStringList FWaiting;
};
