#pragma once
// The main window's services that the rest of the program stands on: the
// exercise, sound and picture folder lists, the two players, the help
// components, the temporary and user folders, and the opening of an exercise
// in a session window. The navigator, the toolbar and the dialogs are built
// on top of it.

#include <QDialog>
#include <QMainWindow>
#include <QPixmap>
#include <QStringList>
#include <functional>

#include "core/help.h"
#include "core/kinds.h"
#include "main/ExerciseEditor.h"
#include "sessions/SessionWindows.h"

class TIniFile;
class QLabel;
class QTimer;
class TMedia;
struct TFileHeader;

// The session window class of a kind code ("" for codes above 20, which the
// mixed-kind window "TTestFrm" opens).
QString SessionWindowClass(int kind);

// Asks the direction of a two-way word drill: 0, 1, or -1 when cancelled.
using TDirectionChooser = std::function<int(const QString &caption, const QString &title, const QString &first,
                                            const QString &second, const QString &cancel)>;
void SetDirectionChooser(TDirectionChooser chooser);

class TMainFrm : public QMainWindow {
    Q_OBJECT
public:
    // Creation reports its steps on the splash window when there is one.
    explicit TMainFrm(QWidget *parent = nullptr);
    ~TMainFrm() override;

    TDrillFolders Folders;
    QStringList &DrillFolders = Folders.DrillFolders;
    QStringList &SoundFolders = Folders.SoundFolders;
    QStringList &PictureFolders = Folders.PictureFolders;
    QStringList ExamLevels;

    // The media player, the MP3 player and the recorder.
    TMedia *Media;
    bool SoundUnavailable = false;
    bool MaximizeAtStart = false;
    THtmlHelp HTMLHelp;
    THtmlHelp GramHelp;

    // The four frames of the recording animation, and the editing pictures
    // (6 is the save picture).
    QList<QPixmap> iRec;
    QList<QPixmap> ilEdit;

    QLabel *StatusPanels[3];
    QTimer *Timer;

    // Opens an exercise file (bare name or path) in a mode byte.
    void OpenExercise(const QString &FileName, int Mode);
    int ChooseSTDDirection();

    void StopRecording();

    // Opening exercises from the toolbar and the exercise list (OpenCommands.cpp).
    // The toolbar lock of the ten buttons; unlocking gives btEdit back to the editing option.
    void EnableToolbar(bool Enabled);
    // Opens the first file chosen in the open dialog; the navigator stays as it is.
    void OpenByDialog(int Mode);
    void tbLearnClick();
    void tbTestClick();
    void tbEditClick();

    static void AddFolders(QStringList &list, const QString &folder);
    void AddDrillFolders(const QString &folder) { AddFolders(DrillFolders, folder); }
    void AddSoundFolders(const QString &folder) { AddFolders(SoundFolders, folder); }
    void AddPictureFolders(const QString &folder) { AddFolders(PictureFolders, folder); }
    static void ReadUserDrillPath();
    void LoadExamLevels(const TIniFile &ini);
    static void LoadSystemTrees(const TIniFile &ini);
    bool LoadWindowSettings();
    void SaveWindowSettings();
    static void RefreshStatisticsSummary();
    static void ClearTempFolder();
    void TimerTimer();

    // What a command line asks for: exactly one argument names an exercise.
    QStringList CommandLine;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormActivate();
    bool FActivated = false;
    bool FShown = false;
};

extern TMainFrm *MainFrm;
// The session window being shown modally; null at other times.
extern QWidget *ActiveExerciseForm;
extern QString TreeOrderFile;
extern QString SystemTrees;
extern QString FileMissingFormat;
