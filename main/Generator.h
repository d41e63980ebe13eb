#pragma once
// Random exercises: questions drawn from many exercise files of one kind of
// the exercise list, run in LEARN or TEST mode through a temporary file, or
// saved whole or in parts. The filters and counts, the building of the
// exercise, the generator dialog and the commands.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/struct.h"
#include "navdata/ExerciseRows.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class TDrill;
class TIniFile;
class TMainFrm;

// --- filters and counts ---
// The position a template code stands for, as the list decodes it: a code
// of 100 or more is (position + 1) * 100 + flag, a smaller one the position.
int TemplatePositionOfCode(int code);

struct TGenFilter {
    QString KindText;           // a row's Typ cell as it stands
    bool AllTemplates = true;
    int TemplatePosition = 0;
    bool SelectedOnly = false;
    bool TypicalOnly = false;
};
// The rows of the list as the generator sees them.
struct TGenRows {
    TExerciseRows Rows;
    std::vector<bool> Selected;
};
bool RowTakesPart(const TExerciseRow &row, bool selected, const TGenFilter &filter, bool withTypical);
// The questions of the taking part rows (the typical-only filter left out).
int AvailableQuestions(const TGenRows &rows, const TGenFilter &filter);
// The file-name cells of the taking part rows in list order.
QStringList RandomSourceFiles(const TGenRows &rows, const TGenFilter &filter);
// The count the spin box holds after a recount: 20 for an empty box, never
// above the available count.
int ProposedCount(int current, int available);
// The number of parts a split gives; 0 when there is no split of more than one part.
int SplitPartCount(bool split, int perPart, int count);

// --- building ---
struct TRandomRequest {
    int ResultMode = 3;   // 3 LEARN, 4 TEST
    int TemplatePosition = 0;
    bool AllTemplates = true;
    bool TypicalOnly = false;
    bool SelectedOnly = false;
    bool Mix = false;
    bool InstructionsFromFirst = false;
    int Count = 0;
    int Kind = 0;
    QString KindText;
    QString TemplateCaption;
    QString FileName;     // "" unless saved
    int SplitCount = 0;   // 0 unless split
};
// The two instruction texts and sounds of a template entry; empty for a
// missing entry or field.
struct TInstructions {
    TWaveString First, Second;
};
TInstructions GetTemplateInstructions(const TIniFile &addIni, int kind, int position);
// The temporary exercise of a run: "tempzxdrill" and the kind's extension in the user's folder.
QString TemporaryDrillName(const QString &userFolder, int kind);
// Draws the questions of files into drill and prepares it as the request
// says; the name is the request's file name or temporaryName. Raises the
// reader's error for a file that cannot be read.
void BuildRandomExercise(TDrill &drill, const QStringList &files, const TRandomRequest &request, int intensity,
                         const TIniFile &addIni, const QString &temporaryName);

// --- the dialog ---
class TGenFrm : public QDialog {
    Q_OBJECT
public:
    explicit TGenFrm(const TGenRows &rows, QWidget *parent = nullptr);

    QLabel *lInfo, *lInfo2, *lType, *lSzablon, *lMin, *lMax, *lSplitInfo;
    QComboBox *cbType, *cbSzablon;
    QListWidget *ltyp;
    QCheckBox *cbAllKinds, *cbSelOnly, *cbPodziel, *cbMix, *cbInstrFromFirst, *cbTypicalOnly;
    QSpinBox *seCount, *ePodziel;
    QPushButton *btlearn, *btTest, *btCancel, *btHelp, *btSaveToFile;

    int ModeValue = 0;
    int Kind = 0;
    QString KindText;
    QString TemplatePosition = QStringLiteral("0");
    int Available = 0;
    int ResultMode = 3;
    QString FileName;

    // Fills the kinds and templates for the reference row.
    void Setup(int modeValue, const QString &caption, int kind, const QString &kindText);
    void FillGeneratorTypes(const QString &referenceText);
    void FillGeneratorTemplates();
    void CountQuestions();
    void UpdateSplitInfo();
    void seCountChange();
    void cbTypeChange();
    void cbTypChange();
    void cbAllKindsClick();
    void cbPodzielClick();
    void ePodzielChange();
    void btlearnClick();
    void btTestClick();
    void btSaveToFileClick();
    void btHelpClick();
    TGenFilter Filter() const;
    TRandomRequest Request() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void PlaceButtons();
    TGenRows FRows;
};

// Runs the dialog; tests install their own answer.
using TGeneratorDialog = std::function<bool(const TGenRows &rows, int modeValue, int kind, const QString &kindText,
                                            TRandomRequest &request)>;
void SetGeneratorDialog(TGeneratorDialog dialog);   // nullptr: the window
bool ShowGenerator(const TGenRows &rows, int modeValue, int kind, const QString &kindText, TRandomRequest &request);

// --- commands ---
// The list's rows and their selection.
TGenRows GeneratorRows(const TMainFrm *frm);
// The generator from the navigator button (0), "Nauka (losowo)" (1) or "Test (losowo)" (2).
void RunRandomExercise(TMainFrm *frm, int modeValue);
// Builds the exercise in Drill and runs, saves or splits it.
void BuildRandomDrill(TMainFrm *frm, const TGenRows &rows, const TRandomRequest &request);
// The navigator button btPanRandom and the row menu's random items.
void CreateRandomCommands(TMainFrm *frm);
// The captions of the random items for the first selected row.
void UpdateRandomCaptions(TMainFrm *frm);
