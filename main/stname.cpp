/*
 * Asks for the student's name in a frameless, round-cornered dialog whose editable combo box lists
 * the names held in the students file, with each name that SameTextCp1250 matches to an earlier
 * one skipped. Construction builds the widgets and fills the list once. Each showing applies the
 * options and form texts and centres the window. OK, from the button or a plain Enter, reduces the
 * text to the code page, refuses a blank name, stores the name and the start-up option, and
 * closes. AskStudentName runs the dialog modally and returns the text.
 */
#include "main/stname.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QScreen>

#include "core/ui/FormTexts.h"
#include "core/ui/ZXMsgBox.h"
#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/students.h"
#include "core/help.h"
#include "main/Main.h"
#include "platform/Cp1250.h"
#include "platform/Errors.h"

namespace {

// Every button sits on the row at y 140 and is 80 by 25. Auto-default is off so that no button
// becomes the default and fires on Enter; eventFilter handles Enter instead.
QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption, int x)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, 140, 80, 25);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// Without a title bar, the window's shape and frame come only from the mask set in FormCreate and
// from paintEvent.
TStNameFrm::TStNameFrm(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("StNameFrm");
    setWindowTitle("Witaj");
    setFixedSize(300, 180);

    lName = new QLabel(QString::fromUtf8("Witaj. Podaj swoje imię lub wybierz z listy."), this);
    lName->setObjectName("lName");
    lName->setGeometry(20, 18, 260, 40);
    lName->setWordWrap(true);
    QFont bold = lName->font();
    bold.setBold(true);
    lName->setFont(bold);

    cbstudents = new QComboBox(this);
    cbstudents->setObjectName("cbstudents");
    cbstudents->setGeometry(20, 64, 260, 24);
    cbstudents->setEditable(true);
    cbstudents->setInsertPolicy(QComboBox::NoInsert);
    // The filter goes on both the combo and its line edit, because in an editable combo the key
    // presses reach the line edit.
    cbstudents->installEventFilter(this);
    cbstudents->lineEdit()->installEventFilter(this);
    lName->setBuddy(cbstudents);

    cbShowStartup = new QCheckBox(QString::fromUtf8("Pytaj o imię przy uruchomieniu"), this);
    cbShowStartup->setObjectName("cbShowStartup");
    cbShowStartup->setGeometry(20, 100, 260, 22);

    btAdd = MakeButton(this, "btAdd", "Nowy", 20);
    btHelp = MakeButton(this, "btHelp", "Help", 110);
    btOK = MakeButton(this, "btOK", "OK", 200);
    connect(btAdd, &QPushButton::clicked, this, &TStNameFrm::btAddClick);
    connect(btHelp, &QPushButton::clicked, this, &TStNameFrm::btHelpClick);
    connect(btOK, &QPushButton::clicked, this, &TStNameFrm::btOKClick);
    // FormCreate runs last because it clears and fills cbstudents, which must exist by then.
    FormCreate();
}

void TStNameFrm::FormCreate()
{
    // The rounded outline, one pixel wider and higher than the client area.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, 301, 181), 10, 10);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));

    cbstudents->clear();
    cbstudents->setEditText(QString());
    // With no students object the list stays empty, and the user can only type a name.
    if (!Students) return;
    Students->LoadFromFile();
    QStringList names;
    for (int i = 0; i < Students->Count(); ++i) {
        const QString stored = Students->GetItem(i).Name;
        // The stored default key is shown under its display name, so the key itself never appears
        // in the list.
        const QString name = stored == DefaultStudentKey ? DefaultStudent : stored;
        if (name.trimmed().isEmpty()) continue;
        const bool listed = std::any_of(names.cbegin(), names.cend(),
                                        [&name](const QString &n) { return SameTextCp1250(n, name); });
        if (!listed) names << name;
    }
    cbstudents->addItems(names);
    // Preselects the first name, so OK alone takes it.
    if (!names.isEmpty()) cbstudents->setCurrentIndex(0);
}

void TStNameFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TStNameFrm::FormShow()
{
    cbShowStartup->setChecked(ZXOptions.ShowStudentsAtStart);
    LoadFormTexts(this, ZXOptions.Language.FileName, "StNameFrm");
    // Centres over the main window when it is visible, otherwise over the screen's free area. When
    // neither is known, the position is left unchanged.
    QRect area = MainFrm && MainFrm->isVisible() ? MainFrm->frameGeometry() : QRect();
    if (area.isEmpty() && screen()) area = screen()->availableGeometry();
    if (!area.isEmpty()) move(area.center() - rect().center());
    cbstudents->setFocus();
    // Selecting the whole text lets typing replace the preselected name.
    cbstudents->lineEdit()->selectAll();
}

QString TStNameFrm::Name() const { return cbstudents->currentText(); }

void TStNameFrm::Offer(const QString &name)
{
    // Only an exact, case-sensitive match selects a listed item. Any other name goes into the edit
    // field without being added to the list.
    const int listed = cbstudents->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (listed >= 0) cbstudents->setCurrentIndex(listed);
    else cbstudents->setEditText(name);
}

void TStNameFrm::btOKClick()
{
    // What the user typed enters the students file as the code page holds it.
    const QString name = ReduceToCp1250(cbstudents->currentText());
    // Checked after the reduction, so a name of spaces alone is refused and the dialog stays open.
    if (name.trimmed().isEmpty()) {
        ZXMessageBox("Zentarix 5", QString(), GetMessageText("hmsgEnterName", "Type your name please"), 2, 0);
        cbstudents->setFocus();
        return;
    }
    // Writes the reduced text back, so Name() returns the same name that was stored.
    cbstudents->setEditText(name);
    if (Students) {
        try {
            // Added unless the file holds the name by now, whoever stored it.
            Students->AddStoredStudent(name);
        } catch (const EZXError &e) {
            // The name is still taken for this run; the file keeps what it held.
            ZXMessageBox("Zentarix 5", QString(), e.Message, 2, 0);
        }
    }
    // The start-up choice is saved only when a name is accepted.
    ZXOptions.ShowStudentsAtStart = cbShowStartup->isChecked();
    SaveOptionsReporting();
    done(Accepted);
}

void TStNameFrm::btAddClick()
{
    cbstudents->setEditText(QString());
    cbstudents->setFocus();
}

void TStNameFrm::btHelpClick()
{
    ShowHelpTopic(HelpContext);
}

// Doing nothing here means Escape cannot close the dialog without a name.
void TStNameFrm::reject() {}

bool TStNameFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const auto modifiers = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        // While the dropdown is open, Enter still picks an item. Returning true consumes the key.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier
            && !cbstudents->view()->isVisible()) {
            btOKClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The border is inset by one pixel so the mask does not clip the two-pixel pen.
void TStNameFrm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient face(0, 0, 0, height());
    face.setColorAt(0, QColor(0xC8, 0xD0, 0xF4));
    face.setColorAt(1, QColor(0xF0, 0xF0, 0xFE));
    p.fillRect(rect(), face);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x5B, 0x6F, 0xC0), 2));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 9, 9);
}

QString AskStudentName(const QString &offered)
{
    // A new dialog on each call, so the students file is read again every time.
    TStNameFrm StNameFrm;
    if (!offered.isEmpty()) StNameFrm.Offer(offered);
    StNameFrm.exec();
    // Read after exec returns; after OK it is the reduced name that was stored.
    return StNameFrm.Name();
}
