#pragma once
// Comment sets: small files of spoken comments (a text and an optional sound)
// from which the sessions draw a random praise after a right answer or a
// random rebuke after a wrong one. Four sets are loaded at a time, one per
// occasion; the comment-set editor writes new sets in the same layout.
//
// File (in the data folder's "Comments" folder), little-endian:
//   W reserved, W count, 3 W reserved,
//   count times text + sound name, a reserved W between consecutive ones,
//   two description texts.

#include <QString>

#include "core/struct.h"
#include "platform/Collection.h"

class QIODevice;

class TCommentItem {
public:
    TWaveString Comment; // Str: the text shown; Wave: bare sound name, "" for none
};

// Where a comment's sound goes. The media layer installs the real player;
// until one is installed nothing is played.
class ICommentSound {
public:
    virtual ~ICommentSound() = default;
    // Stops the player of non-MP3 sounds before another sound starts.
    virtual void CloseMediaPlayer() = 0;
    virtual void PlaySoundFile(const QString &path) = 0;
};
void SetCommentSound(ICommentSound *sound);
ICommentSound *CommentSound();

class TComments : public TCollection<TCommentItem> {
public:
    // Kind: 0 comments after a wrong answer, 1 praise.
    enum : quint8 { KindInvective = 0, KindCongratulation = 1 };

    QString FileName;      // full path of the file read; the writer writes to it
    quint8 Kind = 0;
    quint8 Language = 0;   // number of the set, names the default file "ZComm_<n>"
    QString Description1;
    QString Description2;
    qint32 CurrentIndex = 0;

    // Reads the set from the data folder's "Comments" folder: FileName when
    // it is given and differs from the default name of Kind and Language,
    // else the default name. A missing or unreadable file leaves the set empty.
    // False when an existing file could not be read whole: the set then holds
    // what was read, and writing it back would lose the rest.
    bool LoadFromFile(quint8 Kind, quint8 Language, const QString &FileName);
    bool LoadFromFile(quint8 Kind, quint8 Language, const QString &FileName, const QString &dataFolder);
    // Reads the layout from a device; stops at the end of the data. False
    // when the data ended before the set did.
    bool LoadFromDevice(QIODevice &device);

    // Rewrites the file named by FileName; raises EInOutError when it cannot
    // be written (the previous file then stays whole).
    void SaveToFile();
    QByteArray SaveToBytes() const;

    // Chooses the comment for the next use, any of the set; nothing in an empty set.
    void PickRandom();
    // The current comment's text; "" when there is none.
    QString GetCurrentText() const;
    // Plays the current comment's sound: from the program's "Fxgra"/"Fxinv"
    // folder, else from the resources; nothing when it is found nowhere.
    void PlayCurrentSound();

    // "ZComm_<n>" plus ".inv" or ".gra"; the stem is empty for a set number above 2.
    static QString DefaultFileName(quint8 kind, quint8 language);
};

// The four sets of the sessions, created at start and freed at the end.
extern TComments *CongratulationsComments;  // praise after a right answer
extern TComments *InvectivesComments;       // comment after a wrong answer
extern TComments *CongratulationsHComments; // praise after a right answer with hints
extern TComments *HintOverComments;         // comment after the hint limit was passed
