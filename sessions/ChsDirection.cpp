/*
 * Shows a fixed-size dialog that lets the learner pick which way a symmetrical exercise is asked,
 * and returns that choice. ChooseDirection fills the title and button texts and runs the dialog.
 * On its first show, the form texts of the interface language are loaded, empty direction buttons
 * get a default text, and FitTexts lays the controls out again for the texts they now hold. A
 * direction button stores its number in Choice before accepting, and ChooseDirection reads it only
 * when the dialog was accepted.
 */
#include "sessions/ChsDirection.h"

#include "core/cfg.h"
#include "core/hmsg.h"
#include "sessions/SessionServices.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>

TChsDirectionFrm::TChsDirectionFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChsDirectionFrm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    // This is the designed size; FitTexts sets the real one once the texts are known.
    setFixedSize(399, 186);
    setStyleSheet(QStringLiteral("TChsDirectionFrm { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                 "stop:0 #f4f4ff, stop:1 #c8ccf0); }"));

    lDirection = new QLabel(this);
    lDirection->setObjectName(QStringLiteral("lDirection"));
    lDirection->setTextFormat(Qt::PlainText);
    lDirection->setAlignment(Qt::AlignCenter);
    QFont title = font();
    title.setBold(true);
    lDirection->setFont(title);
    lDirection->setGeometry(8, 8, 383, 20);

    lbInfo = new QLabel(QStringLiteral("This a symetrical (1-1) exercise. Choose the direction:"), this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->setTextFormat(Qt::PlainText);
    lbInfo->setGeometry(29, 34, 341, 18);

    btDir0 = new QPushButton(this);
    btDir0->setObjectName(QStringLiteral("btDir0"));
    btDir0->setGeometry(29, 58, 341, 30);
    btDir1 = new QPushButton(this);
    btDir1->setObjectName(QStringLiteral("btDir1"));
    btDir1->setGeometry(29, 94, 341, 30);
    btCancel = new QPushButton(this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setGeometry(210, 144, 80, 28);
    btHelp = new QPushButton(QStringLiteral("Help"), this);
    btHelp->setObjectName(QStringLiteral("btHelp"));
    btHelp->setGeometry(296, 144, 74, 28);

    connect(btDir0, &QPushButton::clicked, this, &TChsDirectionFrm::btDir0Click);
    connect(btDir1, &QPushButton::clicked, this, &TChsDirectionFrm::btDir1Click);
    // The title bar's close button rejects the dialog as well, so it also leads ChooseDirection to
    // return -1.
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TChsDirectionFrm::btDir0Click()
{
    // Choice is set before accept(), because exec() returns on accepting and ChooseDirection then
    // reads Choice.
    Choice = 0;
    accept();
}

void TChsDirectionFrm::btDir1Click()
{
    Choice = 1;
    accept();
}

QString DirectionWayText(int direction)
{
    // Any direction other than 0 gives the text for the way from the answer to the question.
    return direction == 0 ? GetLocalMessageText(QStringLiteral("hmsgSTDDirection0"),
                                                QStringLiteral("Od pytania do odpowiedzi"),
                                                QStringLiteral("From the question to the answer"))
                          : GetLocalMessageText(QStringLiteral("hmsgSTDDirection1"),
                                                QStringLiteral("Od odpowiedzi do pytania"),
                                                QStringLiteral("From the answer to the question"));
}

void TChsDirectionFrm::FormShow()
{
    SessionServices().LoadFormTexts(this, ZXOptions.Language.FileName, QStringLiteral("ChsDirectionFormCaptions"));
    // An empty button would leave the learner guessing what it chooses.
    for (int direction : {0, 1}) {
        QPushButton *button = direction == 0 ? btDir0 : btDir1;
        if (button->text().trimmed().isEmpty()) button->setText(DirectionWayText(direction));
    }
    // Layout comes only after the texts are final, since the sizes are measured from them.
    FitTexts();
}

void TChsDirectionFrm::FitTexts()
{
    // The designed places (399 x 186), grown where the texts need more: the
    // title and the note wrap onto more lines and push the buttons down, the
    // direction buttons widen for their texts as far as the screen allows.
    constexpr int Margin = 29, Gap = 6, DirHeight = 30, Minimum = 341;
    int inner = Minimum;
    for (const QPushButton *button : {btDir0, btDir1}) inner = qMax(inner, button->sizeHint().width());
    if (const QScreen *screen = this->screen())
        inner = qMin(inner, qMax(Minimum, screen->availableGeometry().width() - 80));
    const int width = inner + 2 * Margin;
    for (QLabel *label : {lDirection, lbInfo}) label->setWordWrap(true);
    lDirection->setGeometry(8, 8, width - 16, qMax(20, lDirection->heightForWidth(width - 16)));
    int y = lDirection->geometry().bottom() + 1 + Gap;
    lbInfo->setGeometry(Margin, y, inner, qMax(18, lbInfo->heightForWidth(inner)));
    y = lbInfo->geometry().bottom() + 1 + Gap;
    btDir0->setGeometry(Margin, y, inner, DirHeight);
    btDir1->setGeometry(Margin, y + DirHeight + Gap, inner, DirHeight);
    y += 2 * DirHeight + Gap + 20;
    btHelp->setGeometry(width - Margin - 74, y, 74, 28);
    btCancel->setGeometry(btHelp->x() - Gap - 80, y, 80, 28);
    // With short texts the layout lands exactly on the design: labels at 8 and 34, buttons at 58
    // and 94, y = 58 + 60 + 6 + 20 = 144, Help at x 296, Cancel at x 210, and a size of 399 x 186.
    setFixedSize(width, y + 42);
}

void TChsDirectionFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show loads the texts and lays out the controls, so showing the dialog again
    // keeps its layout.
    if (FShown) return;
    FShown = true;
    FormShow();
    // The dialog is centred after FitTexts, because the size FitTexts sets moves the centre.
    if (const QScreen *screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

int ChooseDirection(const QString &Caption, const QString &Title, const QString &Direction0Text,
                    const QString &Direction1Text, const QString &CancelText)
{
    TChsDirectionFrm dialog;
    // Choice stays -1 unless a direction button is clicked.
    dialog.Choice = -1;
    dialog.setWindowTitle(Caption);
    dialog.lDirection->setText(Title);
    // The exercise's texts are data: an "&" in them is no key letter.
    dialog.btDir0->setText(QString(Direction0Text).replace(u'&', QStringLiteral("&&")));
    dialog.btDir1->setText(QString(Direction1Text).replace(u'&', QStringLiteral("&&")));
    dialog.btCancel->setText(CancelText);
    const int result = dialog.exec();
    return result == QDialog::Accepted ? dialog.Choice : -1;
}
