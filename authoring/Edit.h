#pragma once
// The exercise editor: one window for every kind, working on the global
// Drill in place. Every change in a control is written at once into the
// header or the current question; the header page holds the exercise's own
// fields, the questions page one question at a time on the page of its kind.
//
// The steps that need no window are in EditModel.h; this file is the thin
// window over them. Markup and the save checks are in EditMarkup.h.

#include <QDialog>
#include <QLineEdit>
#include <QStringList>
#include <QTreeWidget>

#include "authoring/EditMarkup.h"
#include "authoring/EditModel.h"
#include "core/templates.h"

#include <functional>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QStackedWidget;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;

// An edit with buttons inside its right edge (pick, derive, play or show a
// resource, or edit the text in a larger window). The buttons are numbered
// from 0 in their order; what they do is the owner's.
class TButtonEdit : public QLineEdit {
    Q_OBJECT
public:
    enum TButtonKind { Pick, Derive, Play, Show, Text };
    TButtonEdit(const QString &name, const QList<TButtonKind> &buttons, QWidget *parent);
    QList<QAction *> Buttons;
signals:
    void ButtonClick(int index);
};

// The answer lists: a check column " v" holding "1" or "0", the answer text
// and the sound, edited in their cells.
class TAnswerList : public QTreeWidget {
    Q_OBJECT
public:
    TAnswerList(const QString &name, QWidget *parent);
    // Commits the open cell editor's text into its cell and closes it; the
    // cell's change then writes the row back. False when none was open.
    bool PostEditor();
    bool EditorOpen() const;
    QWidget *Editor() const;
    // Opens the answer cell of a row for typing.
    void OpenEditor(int row);
signals:
    // The button of the answer cell's editor.
    void WizardClicked();
    // A button of the sound cell's editor (0 pick, 1 derive, 2 play).
    void SoundButtonClicked(int index);
};

class TEditFrm : public QDialog {
    Q_OBJECT
public:
    explicit TEditFrm(QWidget *parent = nullptr);
    ~TEditFrm() override;

    // --- state ---
    quint8 Kind = 0;
    bool Changed = false;
    bool Saved = false;
    bool Loading = false;
    bool Toggling = false;
    TAnswerList *AnswerList = nullptr;
    QStringList TemplateValues;
    QString LastSound, LastPicture, SackFile;
    // Initial folders of the open and save dialogs.
    QString OpenFolder, SaveFolder;
    // The help topic of the window (acHelp).
    int HelpContext = 0;
    // Lines of the help-topic list ("number=title"), the hidden list lHDX.
    QStringList HelpTopics;

    // --- what the opener does before showing the window modally ---
    // Loads the file; true when the window is to be shown (Drill has a name).
    bool PrepareEdit(const QString &fileName);
    // A new exercise of the kind, its first template applied.
    void PrepareNew(int kind);
    // The files the new exercises of this showing were saved in, one per
    // exercise under the name it was last saved with: the one the opener
    // started and those New started since. An exercise opened is none of them.
    QStringList NewFiles;

    // --- operations the opener and the pages use ---
    void LoadDrill(const QString &fileName);
    void NewDrill();
    void SetupForType();
    void UpdateCaption();
    void ShowQuestion();
    void StoreQuestion();
    void ClearQuestionControls();
    void UpdateSTDLabels();
    QString HelpTopicTitle(const QString &number) const;
    QString HelpTopicNumber(const QString &title) const;
    void SetEditorHelpContext();
    static void PlaceBevel(QFrame *bevel, QLabel *label);
    int TemplateCodeBase() const;

    // --- template hooks (the template box and its family) ---
    void FillTemplates(int kind);
    void cbSubTypeChange();
    void AttachTemplateHandler();
    void DetachTemplateHandler();
    void cbInsertCorrectClick();
    void cbTypicalClick();
    void cbLangChange();
    void cbThemeChange();
    void cbExamLevelChange();
    // The value of the selected template ("0" when the box is hidden); "" for none.
    QString SelectedTemplateValue() const;
    // Copies the selected template into the header controls (1 first language, 2 second).
    void ApplyTemplate(int language);
    void sbSubTypeNewClick();
    void sbSubtypeEditClick();
    // Writes a template of the exercise's family to the data file as it is
    // on disk now; a failure is shown and false returned.
    bool WriteTemplateValue(int position, const QString &value);
    // The template dialog for the fields; the value on OK, "" on Cancel.
    QString EditTemplateValue(const QString &caption, TTemplateFields fields);

    // --- sound and picture fields ---
    // Button 0: the picker from the field's name, else from the last one chosen.
    void PickResource(QLineEdit *field, int kind);
    void PlayField(const QString &name);
    // The picture viewer on a field's name.
    void ShowPictureField(const QString &name);
    // A button of the answer list's sound column (0 pick, 1 derive, 2 play).
    void AnswerSoundClick(TAnswerList *list, int button);
    // A PMD row's picture or sound field derived (row 0..4).
    void DeriveRowPicture(int row);
    void DeriveRowSound(int row);

    // --- question clipboard ---
    QAction *SpTBXItem1, *SpTBXItem3, *SpTBXItem2, *TBXItem4, *TBXItem1, *SpTBXItem5, *SpTBXItem4;
    // False when there is nothing to copy or the question cannot travel.
    bool CopyQuestion();
    bool CutQuestion();
    bool PasteQuestion();
    bool PasteQuestionInto(TDrill &target);
    bool CopyQuestionToFile(const QString &fileName);
    bool MoveQuestionToFile(const QString &fileName);
    // The exercise file of a file command; "" when cancelled.
    QString ChooseClipFile();
    void CopyToFile(bool move);
    void CopyToSack(bool move);
    // The folder the file commands' dialog opens at; set on its first use.
    QString ClipFolder;

    // --- questions and answers ---
    void acQAddExecute();
    void acQDeleteExecute();
    void MoveQuestion(TQuestionMove move);
    void acQRefreshExecute();
    void acQUpdateExecute();
    void acAAddExecute();
    void acADeleteExecute();
    void acShowAllAnswersExecute();
    void AddAnswerRow(int answerIndex);
    void RebuildAnswerRows();
    void ClearAnswerList();
    int FocusedAnswerIndex() const;
    // Posts the open cell editor of AnswerList and writes the focused row back.
    void PostAnswerList();
    // A click on a row's check column.
    void CheckClicked(int row);

    // --- markup commands (the text memos' popup LTEPM) ---
    QMenu *LTEPM;
    QAction *miInsertGap, *miInsertList, *miUndoMarkers, *miSelectAll, *miCopy, *miCut, *miPaste;
    // The text memo of the current page.
    QPlainTextEdit *MarkupMemo() const;
    void InsertGapClick();
    void InsertListClick();
    void UndoMarkersClick();
    void btUstawClick();
    void ShowAcceptedSentences();
    void TextWizardClick();
    void HeaderTextClick(TButtonEdit *field, QLabel *label);
    void AnswerWizardClick(TAnswerList *list);

    // --- file commands ---
    // Save: true when the exercise was written.
    virtual bool SaveStep();
    bool acSaveAsExecute();
    void acOpenExecute();
    void acNewExecute();
    // The question before changes are dropped: true to go on (nothing
    // changed, No, or Yes and the save succeeded).
    bool AskSaveChanges();
    // The save checks with their message and focus; true when they pass.
    bool CheckHeader();
    bool CheckMarkers();
    // The folder new exercises are saved in.
    static QString UserFolder();

    // --- window-wide controls ---
    QToolBar *ToolBar;
    QAction *acNew, *acOpen, *acSave, *acSaveAs, *acHelp, *acKoniec;
    QTabWidget *pcDrill;
    QWidget *lHeader, *lQuestions, *lHidden;
    QStatusBar *fStatus;
    QListWidget *lHDX;

    // --- header page ---
    QLabel *lPrimLng, *lSecLng, *lPrimDesc, *lSecDesc, *lPrimInstr, *lSecInstr, *lPrimSound, *lSecSound,
        *lPrimAdd, *lSecAdd, *lHelpTopic, *lMin, *lDiff, *lPWD, *lbLanguage, *lbSubject, *lbExamLevel, *lbSubType,
        *lDefSTHint;
    QFrame *Bevel2, *Bevel6, *Bevel7, *bvSecLng;
    QLineEdit *d1, *d2;
    TButtonEdit *i1, *i2, *eSoundInstr, *eSoundInstr2, *c1, *c2;
    QToolButton *sbInsertStandardInstructions1, *sbInsertStandardInstructions2;
    QComboBox *TEHIDX;
    QSpinBox *h;
    QToolButton *sbCallHelp;
    QSpinBox *min, *sediff;
    QCheckBox *r, *cbRandomDirection, *cbNoMix, *cbInsertCorrect, *cbTypical;
    QComboBox *cbExamLevel, *cbLang, *cbTheme, *cbSubType, *cbDefSTHint;
    QToolButton *sbSubTypeNew, *sbSubtypeEdit;
    QLineEdit *ePWD;

    // --- questions page ---
    QToolBar *EditQTB;
    QAction *acQFirst, *acQPrev, *acQNext, *acQLast, *acQAdd, *acQDelete;
    QLabel *ilepytan;
    QFrame *Bevel1;
    QStackedWidget *ntDrill;
    QWidget *P[6];
    // P2
    QLabel *labQuestion, *lBegining, *lWave, *lQHlpIndex, *lAnswers;
    QFrame *Bevel5;
    QPlainTextEdit *eQuestion;
    QLineEdit *eBegining;
    TButtonEdit *eWave;
    QComboBox *eQHlpIndex;
    QSpinBox *eHlpIndex;
    QToolBar *EditATB;
    QAction *acAAdd, *acADelete, *acShowAllAnswers;
    TAnswerList *tlItems;
    // P3
    QLabel *lPicture, *lWPDQuestion, *lWMPDWave, *imWMPD;
    TButtonEdit *ePicture, *eWMPDWave;
    QLineEdit *eWPDQuestion;
    TAnswerList *tlItemsWMPD;
    // P1
    QLabel *lLTQuestion, *lLTWave, *lIHint, *lWordCount;
    QPlainTextEdit *mQuestion;
    TButtonEdit *eLTWAve;
    QComboBox *cbIHint;
    QSpinBox *eWordCount;
    QPushButton *btUstaw;
    // P4
    QLabel *lSTQuestion, *lSTWave, *lSTIHint;
    QPlainTextEdit *mSTQuestion;
    TButtonEdit *eSTWave;
    QComboBox *cbSTIHint;
    QToolButton *SpeedButton5, *SpeedButton6;
    // P5: rows 1..5 at index 0..4
    QLabel *Img[5];
    TButtonEdit *ImgPic[5], *ImgSound[5];
    QLineEdit *ImgAnswer[5];
    // P6
    QLabel *lbSTDQ, *lbSTDA;
    QPlainTextEdit *eSTDQuestion, *eSTdAnswer;
    TButtonEdit *eSTDQuestionSound, *eSTDAnswerSound;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildWindow();
    QWidget *BuildHeaderPage();
    QWidget *BuildQuestionsPage();
    struct TTextPageNames {
        const char *TextLabel, *Memo, *WaveLabel, *Wave, *HintLabel, *Hint, *Title;
    };
    void BuildTextPage(QWidget *page, const TTextPageNames &names, QLabel *&textLabel, QPlainTextEdit *&memo,
                       QLabel *&waveLabel, TButtonEdit *&wave, QLabel *&hintLabel, QComboBox *&hint);
    void BuildPageLT(QWidget *page);
    void BuildPageP2(QWidget *page);
    void BuildPageP3(QWidget *page);
    void BuildPageST(QWidget *page);
    void BuildPagePMD(QWidget *page);
    void BuildPageSTD(QWidget *page);
    void ConnectHeader();
    void ConnectQuestionPages();
    void ConnectTemplates();
    void ConnectResourceFields();
    void BuildQuestionClipboard();
    // Enter in a sound field plays it, in a picture field refreshes its
    // preview; false for any other widget.
    bool FieldEnter(QObject *watched);
    void RefreshPicturePreview(TButtonEdit *field);
    void FormCreate();
    void FormShow();
    void FormClose();
    void ReadHelpTopics();
    void ReadAddFile();
    void HeaderToControls();
    void SetHelpTopicBox(QComboBox *box, const QString &title);
    TQuestionItem *Current() const;
    QStringList ExamLevelsOfBox() const;
    void ApplyDefaultHintRule();
    void FitLabels();
    // The window's captions from the language file, STD's section for STD.
    void LoadLanguageCaptions();
    // The same from the window's own captions: what STD renamed is taken back.
    void LoadKindCaptions();
    // The captions STD renames, as the window was built with them.
    std::vector<std::pair<QLabel *, QString>> DirectionLabels;
    void WriteRowBack(QTreeWidgetItem *item);
    void PmdRowChanged(int n);
    void ShowPicture(QLabel *preview, const QString &name);
    void TextMemoChanged(QPlainTextEdit *memo);
    void SetInitialHintPrefix(QComboBox *box);
    void PasswordStep(bool markChanged = true);
    void BuildMarkupMenu();
    void ApplyMarkup(QPlainTextEdit *memo, const TMarkupEdit &edit);
    // The save dialog, then the write under the name and kind it gives.
    bool SaveUnderChosenName();
    bool WriteDrillFile(const QString &fileName, int fileType);
    void StartNew(int kind);
    void UpdateAddLists();
    bool ShowCheck(const TSaveCheck &check);
    // NewFiles' entry of the exercise being edited, -1 while it is no new one saved.
    int FNewFileSlot = -1;
    bool FFirstShow = true;
    bool FTemplateAttached = false;
};

// The editor, made on first use and kept until the program ends.
extern TEditFrm *EditFrm;

// New asks for the kind through this (-1: cancelled). Without one installed
// the new exercise takes the kind being edited.
using TEditKindChooser = std::function<int()>;
void SetEditKindChooser(TEditKindChooser chooser);
