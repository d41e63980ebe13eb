#pragma once
// Conversions of a listed exercise into a related kind, its export as XML,
// and the batch conversion of older exercise files into the current
// generation (the dialog of Tools > Convert).

#include <QDialog>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TDrill;
class TMainFrm;

// --- conversion steps ---
// Loads a source with its own stored password, so that a protected source
// keeps readable texts and the converted file keeps that password.
void LoadConversionSource(TDrill &drill, const QString &path);
// Whether some question has more than one non-blank variant over all its answers.
bool HasAlternativeAnswers(const TDrill &drill);
// Each question takes its first answer's text and sound, and the answer the question's.
void SwapWithFirstAnswers(TDrill &drill);
// A dictionary drill made of the source: an STD source turned by the
// direction (1 swaps) and without its additional texts.
void PrepareForDictionary(TDrill &drill, bool fromTwoWay, int direction);
// Writes the converted exercise: STM, STE and STD rewrite the questions,
// DIC and TRA only take the kind. False with the writer's reason.
bool WriteConversion(TDrill &drill, int targetKind, const QString &target);

// --- commands of the row menu ---
// The save dialog of the converted file; "" when cancelled.
QString AskConvertTarget(int kind, const QString &sourceFile);
// 0 or 1, -1 when cancelled.
int AskConvertDirection(const TDrill &drill);
// Converts the first selected row's exercise into the kind and opens it in the editor.
void ConvertSelected(TMainFrm *frm, int targetKind);
void miSaveXMLClick(TMainFrm *frm);

// --- batch conversion ---
struct TConvertFilter {
    QStringList Entries;   // the all-kinds entry, then one per kind
    QString Mask;          // "*.MLT;*.MPD;...;*.STD;"
};
TConvertFilter FillConvertFilter();
// The mask of an entry: the all-kinds mask for the first, the text between "(" and ")" for the others.
QString MaskOfFilterEntry(const TConvertFilter &filter, int index);
// Whether a file name matches one of the mask's ";"-separated patterns, letter case ignored.
bool MatchesMask(const QString &name, const QString &mask);
QString SourceFilePath(const QString &folder, const QString &name);
// Converts every file of an older generation into the target folder; a file
// that fails, or whose converted name the user would not replace, adds its
// name and ";" to the returned text. Current files are left alone.
QString ConvertFiles(const QStringList &names, const QString &sourceFolder, const QString &targetFolder,
                     const std::function<void(int done, const QString &name)> &progress = {});
QString ConversionFailureText(const QString &failures);

// A folder list: the folder's chain from the root, then its subfolders.
class TFolderList : public QListWidget {
    Q_OBJECT
public:
    explicit TFolderList(QWidget *parent = nullptr);
    QString Directory() const { return FDirectory; }
    void SetDirectory(const QString &folder);
signals:
    void DirectoryChanged();

private:
    QString FDirectory;
};

class TConvertFrm : public QDialog {
    Q_OBJECT
public:
    explicit TConvertFrm(QWidget *parent = nullptr);

    QComboBox *SourceDrive, *DestDrive, *cbFilter;
    TFolderList *SourceFolder, *DestFolder;
    QListWidget *SourceFiles, *DestFiles;
    QLabel *lbConvertFrom, *lbConvertTo, *lbFileTypes, *lbProgress, *lCurrentFile;
    QProgressBar *prFiles;
    QPushButton *btStart, *btHelp, *btClose, *btCreateFolder;
    TConvertFilter Filter;
    QString SourceMask = QStringLiteral("*.*");

    void FormShow();
    void cbFilterChange();
    void SourceDriveChange();
    void DestDriveChange();
    void SourceFolderChange();
    void DestFolderChange();
    void btCreateFolderClick();
    void btStartClick();
    void btHelpClick();
    // The selected source names, each whole (a name may hold ";").
    QStringList SelectedSourceFiles() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FillDrives(QComboBox *box);
    // The drive box names the volume that holds the folder.
    void ShowDrive(QComboBox *box, const QString &folder);
    void ShowFiles(QListWidget *list, const QString &folder, const QString &mask);
    bool FGuard = false;
};

// Tools > Convert.
void Convert1Click();

// The row menu's conversion and XML items and Tools > Convert.
void CreateConvertCommands(TMainFrm *frm);
