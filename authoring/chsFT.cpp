/*
 * Builds the choose-kind dialog from two tables. FrameTable gives five group boxes. ChoiceTable
 * gives the radio buttons in screen order: a button with no frame is placed in the left column,
 * the others go into their frame's vertical layout. Every button joins one exclusive QButtonGroup
 * and Items, and carries its Tag as a property. GetChosenKind maps the ticked button's Tag to a
 * kind through KindOfTag. ChooseFileType puts the message file's captions on the buttons, shrinks
 * any that are too wide, runs the dialog and returns SelectedKind only on OK.
 */
#include "authoring/chsFT.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/ui/FormTexts.h"
#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/help.h"

namespace {

// One radio button. Frame indexes both FrameTable and the frames array in the constructor, so the
// order of those two must stay the same.
struct TChoice {
    const char *Name;
    int Frame;   // -1 none, else the index into the frames
    int Tag;     // a kind below 100; 100 + the group for the three kind groups
    const char *Caption;
};

// Screen order: the left column (no frame, pictures, dictionary), then the right one.
const TChoice ChoiceTable[] = {
    {"teItem0", -1, 0, "Klasyczne testy wyboru"},
    {"teItem8", -1, 11, "Układanie zdań ze słów"},
    {"teItem3", 0, 4, "Podpisywanie obrazków"},
    {"teItem1", 0, 1, "Wybór podpisu do obrazka"},
    {"teItem13", 0, 16, "Przeciąganie podpisów do obrazków"},
    {"teItem2", 1, 100, "Ćwiczenia słownikowe"},
    {"teItem14", 1, 20, "Ścisłe ćwiczenia słownikowe bez synonimów"},
    {"teItem4", 2, 101, "Transformacje z podanym początkiem"},
    {"teItem5", 2, 7, "Transformacje z podanym słowem"},
    {"teItem6", 2, 102, "Transformacje otwarte, uzupelnienia, tłumaczenia (TRA)"},
    {"teItem7", 3, 10, "Uzupełnianie zdań przez wybór"},
    {"teItem11", 3, 14, "Uzupełnianie zdań przez wpisanie"},
    {"teItem10", 4, 13, "Uzupełnianie tekstów przez wybór"},
    {"teItem9", 4, 12, "Uzupełnianie tekstów przez wpisanie"},
    {"teItem12", 4, 15, "Uzupełnianie tekstów przez przeciąganie"},
};

// One group box, with its geometry in dialog coordinates.
struct TFrame {
    const char *Name;
    const char *Caption;
    QRect Bounds;
};

// The right column holds the longer captions.
constexpr int LeftWidth = 298;
// The right column starts 16 pixels to the right of the left column's end: 8 plus 298 is 306.
constexpr int RightLeft = 314;
// 652 − 8 − 314 = 330, so the right column ends 8 pixels inside the 652-pixel window.
constexpr int RightWidth = 652 - 8 - RightLeft;
const TFrame FrameTable[] = {
    {"gbPic", "Ćwiczenia obrazkowe", QRect(8, 90, LeftWidth, 88)},
    {"gbDic", "Ćwiczenia słownikowe", QRect(8, 184, LeftWidth, 67)},
    {"gbPhr", "Transformacje zdań", QRect(RightLeft, 36, RightWidth, 88)},
    {"gbSte", "Uzupełnianie zdań", QRect(RightLeft, 130, RightWidth, 67)},
    {"gbLte", "Uzupełnianie długich tekstów", QRect(RightLeft, 203, RightWidth, 88)},
};
// Used both for the frames' layout margins and for the width FitCaptions allows, so the two stay
// consistent.
constexpr int FrameMargin = 6;

// A caption wider than its place is drawn a little smaller rather than cut;
// its whole text is also the tool tip.
void FitCaption(QRadioButton *item, int width)
{
    // Starting again from the inherited font and no tool tip undoes an earlier fitting when a new
    // caption is shorter.
    item->setFont(QFont());
    item->setToolTip(QString());
    QFont font = item->font();
    // Steps down one point at a time to 6 points: a caption still too wide at 8 points tries 7,
    // then 6. A font sized in pixels reports pointSize −1 and is left as it is.
    while (item->sizeHint().width() > width && font.pointSize() > 6) {
        font.setPointSize(font.pointSize() - 1);
        item->setFont(font);
    }
    if (item->sizeHint().width() > width) item->setToolTip(item->text());
}

// Only the three group tags are mapped: 100 → 2, 101 → 6, 102 → 9. For example, teItem4 (tag 101)
// gives kind 6. Any other tag is already the kind.
int KindOfTag(int tag)
{
    switch (tag) {
    case 100: return 2;
    case 101: return 6;
    case 102: return 9;
    default: return tag;
    }
}

}  // namespace

TChsFTFrm::TChsFTFrm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("ChsFTFrm");
    setWindowTitle("Type of exercise");
    setFixedSize(652, 332);
    setAutoFillBackground(true);
    QPalette face = palette();
    // The window is painted in the palette's Base colour instead of Window.
    face.setColor(QPalette::Window, face.color(QPalette::Base));
    setPalette(face);
    // Laid out for the designer's 8-point font, whatever the desktop's size.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    lbInfo = new QLabel("Choose the type of exercise to create", this);
    lbInfo->setObjectName("lbInfo");
    lbInfo->setGeometry(8, 8, 636, 20);
    QFont bold = lbInfo->font();
    bold.setBold(true);
    lbInfo->setFont(bold);

    // Pointers to the members, so the loop stores each new box in its named field; the order
    // matches FrameTable.
    QGroupBox **frames[] = {&gbPic, &gbDic, &gbPhr, &gbSte, &gbLte};
    for (int i = 0; i < 5; ++i) {
        auto *box = new QGroupBox(QString::fromUtf8(FrameTable[i].Caption), this);
        box->setObjectName(QString::fromLatin1(FrameTable[i].Name));
        box->setGeometry(FrameTable[i].Bounds);
        box->setLayout(new QVBoxLayout);
        box->layout()->setContentsMargins(FrameMargin, 2, FrameMargin, 4);
        box->layout()->setSpacing(0);
        *frames[i] = box;
    }

    Choices = new QButtonGroup(this);
    Choices->setExclusive(true);
    // The y of the next choice with no frame, stepping 23 pixels: the two such choices sit at 38
    // and 61.
    int freeTop = 38;
    for (const TChoice &c : ChoiceTable) {
        auto *item = new QRadioButton(QString::fromUtf8(c.Caption), this);
        item->setObjectName(QString::fromLatin1(c.Name));
        item->setProperty("Tag", c.Tag);
        if (c.Frame < 0) {
            item->setGeometry(16, freeTop, LeftWidth - 8, 21);
            freeTop += 23;
        } else {
            QGroupBox *box = *frames[c.Frame];
            // The button moves from the dialog into its frame before the frame's layout takes it.
            item->setParent(box);
            box->layout()->addWidget(item);
        }
        Choices->addButton(item);
        Items << item;
    }

    btHelp = new QPushButton("Help", this);
    btHelp->setObjectName("btHelp");
    btHelp->setGeometry(8, 299, 80, 25);
    btOK = new QPushButton("&OK", this);
    btOK->setObjectName("btOK");
    btOK->setGeometry(478, 299, 80, 25);
    btOK->setDefault(true);
    btCancel = new QPushButton("Cancel", this);
    btCancel->setObjectName("btCancel");
    btCancel->setGeometry(564, 299, 80, 25);
    connect(btHelp, &QPushButton::clicked, this, &TChsFTFrm::btHelpClick);
    connect(btOK, &QPushButton::clicked, this, &TChsFTFrm::btOKClick);
    connect(btCancel, &QPushButton::clicked, this, &TChsFTFrm::btCancelClick);
    FormCreate();
}

void TChsFTFrm::FormCreate()
{
    LoadFormTexts(this, ZXOptions.Language.FileName, "ChsFTFormCaptions");
    // One choice is ticked from the start and the exclusive group never lets all be unticked, so
    // OK without a click gives kind 0.
    Item("teItem0")->setChecked(true);
    FitCaptions();
}

// findChild searches recursively, so choices inside frames are found too; the result is null for
// an unknown name.
QRadioButton *TChsFTFrm::Item(const char *name) const { return findChild<QRadioButton *>(QString::fromLatin1(name)); }

void TChsFTFrm::LocalizeKindCaptions()
{
    for (QRadioButton *item : Items) {
        const int tag = item->property("Tag").toInt();
        // A kind tag below 100 gives "hmsgFileType<tag>"; a group gives "hmsgMainType<tag−100>",
        // so tag 101 gives "hmsgMainType1".
        const QString key = tag < 100 ? QStringLiteral("hmsgFileType%1").arg(tag)
                                      : QStringLiteral("hmsgMainType%1").arg(tag - 100);
        // The current caption is the default, so a key missing from the message file keeps it.
        item->setText(GetMessageText(key, item->text()));
    }
    FitCaptions();
}

void TChsFTFrm::FitCaptions()
{
    for (QRadioButton *item : Items) {
        const auto *box = qobject_cast<const QGroupBox *>(item->parentWidget());
        // Inside a frame the room is the box width less both margins and 4 more: 330 − 12 − 4 =
        // 314 on the right. A choice with no frame uses its own width, 290.
        FitCaption(item, box ? box->width() - 2 * FrameMargin - 4 : item->width());
    }
}

int TChsFTFrm::GetChosenKind() const
{
    int kind = -1;
    // The exclusive group leaves at most one button checked; with none, −1 is returned.
    for (const QRadioButton *item : Items)
        if (item->isChecked()) kind = KindOfTag(item->property("Tag").toInt());
    return kind;
}

void TChsFTFrm::btOKClick()
{
    SelectedKind = GetChosenKind();
    accept();
}

void TChsFTFrm::btCancelClick()
{
    // Resets SelectedKind here.
    SelectedKind = -1;
    reject();
}

void TChsFTFrm::btHelpClick()
{
    ShowHelpTopic(HelpContext);
}

int ChooseFileType()
{
    TChsFTFrm ChsFTFrm;
    // FormCreate has already loaded the form texts; the message file's kind names are applied
    // after that and before the dialog runs.
    ChsFTFrm.LocalizeKindCaptions();
    return ChsFTFrm.exec() == QDialog::Accepted ? ChsFTFrm.SelectedKind : -1;
}
