#pragma once
// The options dialog: every stored setting of the program on six pages. It
// edits ZXOptions in place (some controls at once, the rest when it closes)
// and never keeps a copy, so however it closes every change stays. The
// dialog is made on first use and kept for the run.

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <functional>

#include "core/cfg.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class TBackgroundImage;

// A comment-set file's number: "ZComm_" + a number 0..255 + an extension;
// -1 for any other name.
int CommentSetNumber(const QString &fileName);
// The number a new set of a row takes: the highest number among files + 1,
// 1 when there is none; -1 when 255 is taken (a set number is one byte).
int NextCommentSetNumber(const QStringList &files);
// The comment-set files of the data folder with an extension (".gra" ...), in name order.
QStringList CommentSetFiles(const QString &extension);

// Asks for a colour (a Windows colour value); false when cancelled. Tests
// install their own; nullptr restores the colour dialog.
using TColorChooser = std::function<bool(quint32 &value)>;
void SetColorChooser(TColorChooser chooser);

class TOptFrm : public QDialog {
    Q_OBJECT
public:
    explicit TOptFrm(QWidget *parent = nullptr);

    QTabWidget *PageControl;
    QWidget *tsProgram, *tsTeach, *tsSound, *tsComments, *tskolory, *tsMainWindow;

    // Program options.
    QGroupBox *rgKeyB;
    QRadioButton *kmWin, *kmZX;
    QLineEdit *eProtect;
    QCheckBox *cbEditing;
    QComboBox *cbLng;
    // Parallel to cbLng: file name, " - ", language name.
    QStringList cbLngAll;
    QLineEdit *eUserFolder;
    QPushButton *btUserFolder;
    QCheckBox *cbTipOfTheDay;
    QRadioButton *rbDblLearn, *rbDBlTest;
    QCheckBox *cbShowFileName, *cbEnableDictionaryEdit, *cbShowDICHint, *cbPhrasesFirst, *cbShowCorrectHint,
        *cbSmallIcons, *cbAutoFit;

    // Teaching options.
    QSlider *tbIntensity, *tbCorrections;
    QCheckBox *cbAutorepeat, *cbCredit, *cbDictionaryInLearn, *cbHint, *cbHLimit, *cbSoundFirst, *cbGrammarHelp,
        *cbDictionaryInTest, *cbPlusMinus;
    QSpinBox *seHLimit;

    // Sound options.
    QCheckBox *cbSoundOn, *cbPlayQuestions;
    QGroupBox *gbCorrect, *gbWrong;
    QCheckBox *cbCAnswer, *cbCComment, *cbCSoundEffect, *cbCRandom;
    QCheckBox *cbWAnswer, *cbWComment, *cbWSoundEffect, *cbWRandom;
    QLineEdit *eCFile, *eWFile;
    QPushButton *btCFile, *btWFile;

    // Comment sets: four rows of a pick box and Edit, New, Delete, Copy.
    struct TCommentRow {
        QComboBox *Box = nullptr;
        QStringList Files;   // entry i is the file of item i
        QString Extension;
        int Kind = 0;
        quint8 *Field = nullptr;
        QString EditCaption, NewCaption;
        QPushButton *Edit = nullptr, *New = nullptr, *Del = nullptr, *Copy = nullptr;
    };
    TCommentRow Rows[4];
    QComboBox *cbCongratulations, *cbInvectives, *cbCongratulationsH, *cbHintOver;

    // Colours.
    QLineEdit *eLearnColor, *eUnAccColor, *eSatColor, *ePerfColor, *eHighlightColor;
    QCheckBox *cbLearnedbold, *cbLearnedItalic, *cbUnAccBold, *cbUnAccItalic, *cbSatBold, *cbSatItalic, *cbPerfBold,
        *cbPerfItalic, *cbDisableColors;
    QComboBox *cbSatRes;

    // Main window.
    QLineEdit *eMainColor;
    QCheckBox *cbShowWallpaper;
    QSlider *tbBlend;
    TBackgroundImage *Image321;

    QPushButton *btClose, *btHelp;

    // What each showing does: the comment rows, the mark names, every
    // control from the options, the texts; the first page comes up. The
    // wallpaper previewed is the given one, else the main window's.
    void FormShow(const TBackgroundImage *Wallpaper = nullptr);
    void FillCommentRows();
    // Each row shows the set of its stored number, or nothing when no file has it.
    void SelectStoredSets();
    // The chosen set of a row: the first item whose text is the box's text; -1 for none.
    int ChosenSet(int row) const;
    void CommentEdit(int row);
    void CommentNew(int row);
    void CommentDelete(int row);
    void CommentCopy(int row);
    // A colour edit's value.
    quint32 ColorOf(QLineEdit *edit) const { return FColors.value(edit); }
    void SetColorOf(QLineEdit *edit, quint32 value);

    // Every close stores the close-written controls.
    void done(int result) override;

private:
    void CreateProgramPage();
    void CreateTeachPage();
    void CreateSoundPage();
    void CreateCommentsPage();
    void CreateColorsPage();
    void CreateMainWindowPage();
    void FillLanguages();
    void LoadControls(const TBackgroundImage *Wallpaper);
    // Hands each close-written field with the value its control gives to put.
    template <typename Put> void CloseFields(Put put) const;
    void StoreOnClose();
    void UpdateEnabling();
    void KeyboardMapClick();
    QHash<QLineEdit *, quint32> FColors;
    // The close-written fields as the controls gave them right after loading:
    // a control the user left alone stores nothing, so a value the control
    // cannot show (out of its range) stays as stored.
    TZXOptions FShown;
};

// The kept dialog; null before the first ShowOptions.
extern TOptFrm *OptFrm;
