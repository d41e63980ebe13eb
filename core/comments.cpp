/*
 * Loads, saves and draws from comment sets. LoadFromFile builds the path under the data folder's
 * "Comments" folder and finds the file ignoring letter case. It reads the file through
 * LoadFromDevice and then picks a random current comment. SaveToBytes writes the same layout back,
 * and SaveToFile replaces the file through WriteFileSafely. PlayCurrentSound finds the current
 * comment's sound and hands it to whatever ICommentSound is installed; with none installed,
 * nothing plays.
 */
#include "core/comments.h"

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/random.h"
#include "core/resources.h"
#include "core/tools.h"
#include "platform/AppFolders.h"
#include "platform/FileLookup.h"
#include "platform/SafeFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TComments *CongratulationsComments = nullptr;
TComments *InvectivesComments = nullptr;
TComments *CongratulationsHComments = nullptr;
TComments *HintOverComments = nullptr;

namespace {
ICommentSound *InstalledSound = nullptr;
// The three reserved words after the count, skipped on reading and written as zeros on saving.
constexpr int HeaderWordsAfterCount = 3;
} // namespace

void SetCommentSound(ICommentSound *sound) { InstalledSound = sound; }
ICommentSound *CommentSound() { return InstalledSound; }

QString TComments::DefaultFileName(quint8 kind, quint8 language)
{
    // Sets 0 to 2 get "ZComm_0" to "ZComm_2"; for example, kind 0 with set 3 yields just ".inv".
    const QString stem = language <= 2 ? QStringLiteral("ZComm_%1").arg(language) : QString();
    return stem + (kind == KindInvective ? QStringLiteral(".inv") : QStringLiteral(".gra"));
}

bool TComments::LoadFromFile(quint8 kind, quint8 language, const QString &fileName)
{
    return LoadFromFile(kind, language, fileName, DataDir);
}

bool TComments::LoadFromFile(quint8 kind, quint8 language, const QString &fileName,
                             const QString &dataFolder)
{
    // Reset before any reading, so a missing or broken file never leaves comments or descriptions
    // of an earlier set.
    CurrentIndex = 0;
    Clear();
    Description1.clear();
    Description2.clear();
    Language = language;
    Kind = kind;

    const QString folder = WithSlash(dataFolder) + QStringLiteral("Comments/");
    const QString defaultName = DefaultFileName(kind, language);
    // A given name equal to the default name is treated like no name.
    const QString name = !fileName.isEmpty() && fileName != defaultName ? fileName : defaultName;
    FileName = folder + name;

    // Starts true so that a missing file counts as success; only an existing file that fails to
    // open or read gives false.
    bool whole = true;
    const QString existing = FindFileNoCase(FileName);
    if (!existing.isEmpty()) {
        FileName = existing;
        QFile file(existing);
        whole = file.open(QIODevice::ReadOnly) && LoadFromDevice(file);
    }
    // Runs on failure too, so the current index always fits whatever was read, or is -1 for an
    // empty set.
    PickRandom();
    return whole;
}

bool TComments::LoadFromDevice(QIODevice &device)
{
    const QByteArray bytes = device.readAll();
    TFieldCursor f(bytes);
    quint16 word = 0;
    quint16 count = 0;
    f.W(word);
    f.W(count);
    for (int i = 0; i < HeaderWordsAfterCount; ++i) f.W(word);
    // The count is a claim of the file: a set cut short holds what is there.
    for (int i = 0; i < count && !f.AtEnd(); ++i) {
        // The reserved word sits between comments, not before the first: three comments have two
        // such words.
        if (i > 0) f.W(word);
        f.WS(Add().Comment);
    }
    f.S(Description1);
    f.S(Description2);
    return !f.RanShort();
}

QByteArray TComments::SaveToBytes() const
{
    // The count must fit the 16-bit word written below.
    if (Count() > 0xFFFF)
        throw ERangeError(GetLocalMessageText(QStringLiteral("hmsgTooManyComments"),
                                              QStringLiteral("Zestaw komentarzy mieści najwyżej 65535 komentarzy."),
                                              QStringLiteral("A comment set holds at most 65535 comments.")));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteW(buffer, 0);
    WriteW(buffer, static_cast<quint16>(Count()));
    for (int i = 0; i < HeaderWordsAfterCount; ++i) WriteW(buffer, 0);
    for (int i = 0; i < Count(); ++i) {
        if (i > 0) WriteW(buffer, 0);
        WriteWS(buffer, GetItem(i).Comment);
    }
    WriteS(buffer, Description1);
    WriteS(buffer, Description2);
    return bytes;
}

void TComments::SaveToFile()
{
    QByteArray bytes;
    try {
        bytes = SaveToBytes();
    } catch (const ERangeError &e) {
        // Rethrown with the file name in the message; nothing has been written yet.
        throw ERangeError(WriteFailureMessage(FileName, e.Message));
    }
    QString error;
    if (!WriteFileSafely(FileName, bytes, &error)) throw EInOutError(error);
}

void TComments::PickRandom()
{
    CurrentIndex = Count() > 0 ? ::Random(Count()) : -1;
}

QString TComments::GetCurrentText() const
{
    if (CurrentIndex < 0 || CurrentIndex >= Count()) return QString();
    return GetItem(CurrentIndex).Comment.Str;
}

void TComments::PlayCurrentSound()
{
    const QString folder = ProgramFolder() + (Kind == KindInvective ? QStringLiteral("Fxinv/")
                                                                     : QStringLiteral("Fxgra/"));
    ICommentSound *sound = CommentSound();
    // The player is closed before the index check, so a sound still playing stops even when there
    // is no current comment.
    if (sound) sound->CloseMediaPlayer();
    if (CurrentIndex < 0 || CurrentIndex >= Count()) return;
    const QString wave = GetItem(CurrentIndex).Comment.Wave;

    QString path = FindFileNoCase(folder + wave);
    // The resources are searched only when the sound's folder has no such file.
    if (path.isEmpty() && Resources) path = Resources->GetResourceFile(wave);
    if (!path.isEmpty() && QFileInfo(path).isFile() && sound) sound->PlaySoundFile(path);
}
