#pragma once
// Exercise files of the older generations: the record files whose signature
// begins with "41", the still older text files of plain lines, and "ZX50"
// files. The converter reads one into an exercise and writes it back in the
// current generation, keeping the original beside it.
//
// The program start creates the one converter and installs it as the
// exercise readers' conversion hook:
//     Converter = new TConverter;
//     SetDrillConverter(Converter);

#include <QString>
#include <QStringList>
#include <functional>

#include "core/struct.h"

class QIODevice;

// Kinds of the older generations, by the position of the file's extension in
// ".MLT .MPD .DIC .DEP .WPD .FIL .PHR .FIX .QUE .TRA .VOC .STD"; 0 to 9 are
// the current kind codes. -1: no older generation has such files.
enum : int { OldKindVOC = 10, OldKindSTD = 11 };
int OldKindIndex(const QString &fileName);

// Fill drill (cleared first) from an open "41" file or from the lines of an
// oldest-generation file of the given old kind. Raise EZXError for a kind the
// generation has no layout for, and EInOutError for a "41" header cut short.
void ReadOld41(TDrill &drill, QIODevice &f, int oldKind);
void ReadOldest(TDrill &drill, const QStringList &lines, int oldKind);

// The same from a file; drill's FileName becomes the file's path.
void ReadOld41(TDrill &drill, const QString &FileName);
void ReadOldest(TDrill &drill, const QString &FileName);

// FileName + ".BAK", or the first of ".BAK1", ".BAK2", ... that names no file.
QString FreeBackupName(const QString &FileName);

// Asked before a conversion writes over another file that has the converted
// file's name (letter case ignored); false keeps that file. Without a
// question installed no other file is ever written over.
using TConvertOverwriteQuestion = std::function<bool(const QString &existingFile)>;
void SetConvertOverwriteQuestion(TConvertOverwriteQuestion question);

class TConverter : public IDrillConverter {
public:
    // Rewrites the file in the current generation; the original is kept as
    // FreeBackupName(FileName). A file that cannot be read or written raises
    // EZXError and is left as it was. The exercise in Drill is not touched,
    // so a reader appending to Drill never loses what it holds.
    void Convert(const QString &FileName, quint8 Generation) override;

    // Writes the converted exercise into DestFolder (DEP as ".dic", QUE as
    // ".phr", FIL as ".tra") and gives its path in NewName; converting into
    // the file's own folder keeps the original as a backup. The converted
    // exercise is left in Drill. When a file of the converted name is there
    // already and the overwrite question refuses it, nothing is written and
    // NewName is empty.
    void ConvertTo(const QString &FileName, const QString &DestFolder, QString &NewName, quint8 Generation);

private:
    static void Read(TDrill &drill, const QString &name, quint8 generation);
};

extern TConverter *Converter;
