#pragma once
// What a tree export takes from the exercises, and what an import takes
// from its archive, without widgets.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TDrill;
class TTreeEdit;

struct TResourceName {
    QString Name;
    bool Picture = false;   // looked up among the pictures, else among the sounds
    bool operator==(const TResourceName &) const = default;
};

// The sounds and pictures an exercise uses, each once (letter case ignored),
// never an empty name: the header's sounds, each question's sound and
// picture, each answer's sound, and answer texts naming a ".JPG" picture.
std::vector<TResourceName> CollectResourceNames(const TDrill &drill);

// What an export could not do: the lines and the sounds and pictures found
// nowhere (each once, letter case ignored), and the failure's text.
struct TTreeExport {
    QStringList Missing;
    QString Error;
};
// Exports the tree of treeFile to the archive zipFileName: the tree file and
// its list folder's "*.tvt" files by bare names, and in the folder beside it
// (the archive's path without its extension) a copy of every exercise the
// lists name in "Drills/" and, when copyResources agrees on their number, of
// the sounds and pictures they use in "Res/"; a copy never replaces a file
// there. Each exercise is read once however many lines name it; the copies
// are put on the disk together, before the archive is written. False at the
// first failure, with what the export made taken back.
bool ExportTreeArchive(const QString &treeFile, const QString &zipFileName,
                       const std::function<bool(int resources)> &copyResources, TTreeExport &result);
// The question an export asks before it copies that many sounds and
// pictures, in the interface language and the form the count takes.
QString ExportResourcesQuestion(qint64 resources);

// An archive's tree taken into the trees folder: the tree file (the last
// entry of extension ".cat") and the "*.tvt" entries its categories name
// into the tree's new list folder, each by its file name only, so nothing
// lands anywhere else; the archive is opened once for all of them.
// False with the message to show when the archive holds no tree, the tree
// exists already or a file cannot be written; nothing stays written then.
// Every file goes through the safe writer, so a failure to write says why.
struct TTreeImport {
    QString TreeFile;   // in the trees folder; "" when nothing was imported
    QString BaseName;
    QString Shown;      // the tree's name as its tab shows it
    QString Message;
    int Icon = 2;       // of the message box: 1 for a tree that exists already
    QString ListFolder;
    bool MadeFolder = false;   // the list folder did not exist before
    QStringList Made;          // the lists taken into it
};
// A list folder that is there without its tree file takes the import, its
// files kept as they are. With edit, what the import makes is named in its
// journal before it is written; the caller commits it.
bool ExtractTreeArchive(const QString &ZipFileName, const QString &TreesFolder, TTreeImport &result,
                        TTreeEdit *edit = nullptr);
// Takes an import made without a journal back: the tree file, the lists it
// took, and the folder when the import made it.
void RemoveTreeImport(const TTreeImport &import);
