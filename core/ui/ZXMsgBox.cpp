#include "core/ui/ZXMsgBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>

#include "core/ui/WindowPlacement.h"
#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/media.h"
#include "core/struct.h"

namespace {

IZXMessageBoxes *InstalledBoxes = nullptr;

TZXMessageBoxes &RealBoxes()
{
    static TZXMessageBoxes boxes;
    return boxes;
}

struct TButtonSet {
    int Results[3];                    // of bt1, bt2, bt3; 0 = not shown
    const char *Keys[3];
    const char *Defaults[3];  // Polish
    const char *English[3];
};

// Button set -> shown buttons, their captions and results.
const TButtonSet ButtonSets[4] = {
    {{0, ZXResultOK, 0}, {nullptr, "hmsgMsgOK", nullptr}, {nullptr, "&OK", nullptr}, {nullptr, "&OK", nullptr}},
    {{ZXResultOK, ZXResultCancel, 0}, {"hmsgMsgOK", "hmsgMsgCancel", nullptr}, {"&OK", "Anuluj", nullptr},
     {"&OK", "&Cancel", nullptr}},
    {{ZXResultYes, ZXResultNo, 0}, {"hmsgMsgYes", "hmsgMsgNo", nullptr}, {"&Tak", "&Nie", nullptr},
     {"&Yes", "&No", nullptr}},
    {{ZXResultYes, ZXResultNo, ZXResultCancel}, {"hmsgMsgYes", "hmsgMsgNo", "hmsgMsgCancel"}, {"&Tak", "&Nie", "Anuluj"},
     {"&Yes", "&No", "&Cancel"}},
};

// A set outside the table would show no button at all: take it as OK only.
const TButtonSet &ButtonSet(int buttons) { return ButtonSets[buttons >= 0 && buttons <= 3 ? buttons : 0]; }

QString IconPicture(int icon)
{
    switch (icon) {
    case 0: return QStringLiteral("Mes_quest.jpg");
    case 1: return QStringLiteral("Mes_info.jpg");
    case 2: return QStringLiteral("Mes_exclam.jpg");
    default: return QString();
    }
}

QPushButton *MakeButton(QWidget *parent, const char *name, int x, int y, int h = 25)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, y, 75, h);
    return button;
}

} // namespace

void SetZXMessageBoxes(IZXMessageBoxes *boxes) { InstalledBoxes = boxes; }
IZXMessageBoxes *ZXMessageBoxes() { return InstalledBoxes ? InstalledBoxes : &RealBoxes(); }

int ZXMessageBox(const QString &Caption, const QString &SoundFile, const QString &Text, int Icon, int Buttons)
{
    return ZXMessageBoxes()->MessageBox(Caption, SoundFile, Text, Icon, Buttons);
}

int ZXMessageLines(const QString &Caption, const QString &SoundFile, const QString &Text, int Icon, int Buttons,
                   const QStringList &Lines)
{
    return ZXMessageBoxes()->MessageLines(Caption, SoundFile, Text, Icon, Buttons, Lines);
}

bool ZXMessageCheck(const QString &Caption, const QString &SoundFile, const QString &Text,
                    const QString &CheckCaption, bool Checked)
{
    return ZXMessageBoxes()->MessageCheck(Caption, SoundFile, Text, CheckCaption, Checked);
}

// --- TZXSkinnedBox ---

TZXSkinnedBox::TZXSkinnedBox(int width, int height, int corner, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), FCorner(corner)
{
    setModal(true);
    resize(width, height);
    // Without its picture the box still needs a visible face.
    setAutoFillBackground(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, QColor(0xF4, 0xF4, 0xF8));
    setPalette(face);
    MainIMG = new QLabel(this);
    MainIMG->setObjectName(QStringLiteral("MainIMG"));
    MainIMG->setScaledContents(true);
    MainIMG->setGeometry(0, 0, width, height);
    MainIMG->installEventFilter(this);
}

void TZXSkinnedBox::SetCaption(const QString &caption)
{
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Zentarix 5") : caption);
}

void TZXSkinnedBox::LoadBackground(const QString &pictureName)
{
    // Read straight from the archive: a box tells of a full disk too, so it
    // writes no file to draw itself.
    QByteArray data;
    QImage picture;
    if (!pictureName.isEmpty() && ReadZipMember(InterfacePackFile, pictureName, data) && DecodePicture(data, picture))
        MainIMG->setPixmap(QPixmap::fromImage(picture));
}

void TZXSkinnedBox::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    MainIMG->setGeometry(rect());
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), FCorner / 2.0, FCorner / 2.0);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void TZXSkinnedBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (CentreOverOpener) {
        PlaceOver(this, parentWidget() ? parentWidget() : OpenerWindow(this));
    } else if (QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // What the window below asks to keep in view stays visible beside the box.
    KeepInViewUnder(this, parentWidget() ? parentWidget() : OpenerWindow(this));
    // Played as exercise sounds are: resolved through the folders and
    // archives, any earlier sound stopped, failures not heard.
    if (!SoundFile.isEmpty() && Drill) Drill->PlayWave(SoundFile);
}

bool TZXSkinnedBox::eventFilter(QObject *watched, QEvent *event)
{
    // The box has no border: its background drags it.
    if (watched == MainIMG) return FDrag.Handle(this, event);
    return QDialog::eventFilter(watched, event);
}

void TZXSkinnedBox::keyPressEvent(QKeyEvent *event)
{
    const bool bare = !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
    if (bare && !event->text().isEmpty()) {
        for (QAbstractButton *button : findChildren<QAbstractButton *>()) {
            if (!button->isVisible() || !button->isEnabled()) continue;
            const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
            if (mnemonic.isEmpty() || mnemonic[0].key() != Qt::Key(event->key())) continue;
            button->setFocus(Qt::ShortcutFocusReason);
            button->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

// --- TZXMsgBoxFrm ---

TZXMsgBoxFrm::TZXMsgBoxFrm(bool wide, QWidget *parent) : TZXSkinnedBox(350, 200, 20, parent)
{
    setObjectName(QStringLiteral("ZXMsgBoxFrm"));
    lMsg = new QLabel(this);
    lMsg->setObjectName(QStringLiteral("lMsg"));
    lMsg->setGeometry(64, 32, 253, 113);
    lMsg->setTextFormat(Qt::PlainText);
    lMsg->setWordWrap(true);
    lMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lMsg->setAttribute(Qt::WA_TransparentForMouseEvents);   // dragging works over the text too
    QFont bold = lMsg->font();
    bold.setBold(true);
    lMsg->setFont(bold);
    QPalette navy = lMsg->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    lMsg->setPalette(navy);

    bt1 = MakeButton(this, "bt1", 90, 165);
    bt2 = MakeButton(this, "bt2", 172, 165);
    bt3 = MakeButton(this, "bt3", 254, 165);
    connect(bt1, &QPushButton::clicked, this, [this] { Answer(0); });
    connect(bt2, &QPushButton::clicked, this, [this] { Answer(1); });
    connect(bt3, &QPushButton::clicked, this, [this] { Answer(2); });

    cbCheck = new QCheckBox(this);
    cbCheck->setObjectName(QStringLiteral("cbCheck"));
    cbCheck->setGeometry(16, 168, 70, 17);
    cbCheck->hide();

    mLista = new QPlainTextEdit(this);
    mLista->setObjectName(QStringLiteral("mLista"));
    mLista->setGeometry(59, 27, 263, 123);
    mLista->setReadOnly(true);
    mLista->setLineWrapMode(QPlainTextEdit::NoWrap);
    mLista->hide();

    if (wide) {
        // Wider by the list's width, the list twice as wide.
        resize(width() + mLista->width(), height());
        mLista->resize(mLista->width() * 2, mLista->height());
    }
    SetButtons(0);
}

void TZXMsgBoxFrm::FitCheckBox()
{
    // The check box takes the width its text needs: beside OK when there is
    // room, OK moved to its right when that fits, else a line of its own
    // above the buttons.
    cbCheck->adjustSize();
    const int margin = cbCheck->x();
    const int right = cbCheck->x() + cbCheck->width();
    if (right + 4 <= bt2->x()) return;
    if (right + 8 + bt2->width() + margin <= width()) {
        bt2->move(right + 8, bt2->y());
        return;
    }
    const int top = bt2->y() - cbCheck->height() - 4;
    cbCheck->setGeometry(margin, top, width() - 2 * margin, cbCheck->height());
    if (lMsg->y() + lMsg->height() > top) lMsg->resize(lMsg->width(), top - lMsg->y());
}

namespace {

// A word wider than a line of the box (a long path) cannot be wrapped and
// would be cut at the box's edge: it shows its start and its end instead, so
// that its closing quote and what follows stay in view.
QString WordsThatFit(const QString &text, const QFontMetrics &metrics, int width)
{
    QString fitted;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !text.at(i).isSpace()) continue;
        const QString word = text.mid(start, i - start);
        fitted += metrics.horizontalAdvance(word) > width ? metrics.elidedText(word, Qt::ElideMiddle, width) : word;
        if (i < text.size()) fitted += text.at(i);
        start = i + 1;
    }
    return fitted;
}

}  // namespace

void TZXMsgBoxFrm::FitText()
{
    if (lMsg->wordWrap()) lMsg->setText(WordsThatFit(lMsg->text(), lMsg->fontMetrics(), lMsg->contentsRect().width()));
    const int needed = lMsg->wordWrap() ? lMsg->heightForWidth(lMsg->width()) : lMsg->sizeHint().height();
    const int extra = needed - lMsg->height();
    if (extra <= 0) return;
    const int bottom = lMsg->y() + lMsg->height();
    for (QWidget *below : std::initializer_list<QWidget *>{bt1, bt2, bt3, cbCheck, mLista})
        if (below->y() >= bottom) below->move(below->x(), below->y() + extra);
    lMsg->resize(lMsg->width(), needed);
    resize(width(), height() + extra);
}

void TZXMsgBoxFrm::SetButtons(int buttons)
{
    const TButtonSet &set = ButtonSet(buttons);
    Buttons = quint8(&set - ButtonSets);
    QPushButton *all[3] = {bt1, bt2, bt3};
    bool defaultChosen = false;
    for (int i = 0; i < 3; ++i) {
        all[i]->setVisible(set.Results[i] != 0);
        if (set.Keys[i])
            all[i]->setText(GetLocalMessageText(QString::fromLatin1(set.Keys[i]), QString::fromUtf8(set.Defaults[i]),
                                                QString::fromUtf8(set.English[i])));
        // The first button answers Return wherever the focus stands that does
        // not take Return itself (the check box, the list).
        all[i]->setDefault(!defaultChosen && set.Results[i] != 0);
        defaultChosen = defaultChosen || set.Results[i] != 0;
    }
}

void TZXMsgBoxFrm::Answer(int button)
{
    Result = ButtonSet(Buttons).Results[button];
    accept();
}

void TZXMsgBoxFrm::ChooseScrollBars()
{
    const QFontMetrics metrics(mLista->font());
    const QStringList lines = mLista->toPlainText().split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString &line : lines) widest = qMax(widest, metrics.horizontalAdvance(line));
    const bool across = widest > mLista->width();
    const bool down = qsizetype(lines.size()) * metrics.height() > mLista->height();
    mLista->setHorizontalScrollBarPolicy(across ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    mLista->setVerticalScrollBarPolicy(down ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TZXMsgBoxFrm::showEvent(QShowEvent *event)
{
    if (mLista->isVisibleTo(this)) ChooseScrollBars();
    TZXSkinnedBox::showEvent(event);
}

// --- TZXMessageBoxes ---

void TZXMessageBoxes::Exec(QDialog &box) { box.exec(); }

int TZXMessageBoxes::MessageBox(const QString &Caption, const QString &SoundFile, const QString &Text, int Icon,
                                int Buttons)
{
    TZXMsgBoxFrm box;
    box.LoadBackground(IconPicture(Icon));
    box.SetButtons(Buttons);
    box.SetCaption(Caption);
    box.lMsg->setText(Text);
    box.FitText();
    box.SoundFile = SoundFile;
    Exec(box);
    return box.Result;
}

int TZXMessageBoxes::MessageLines(const QString &Caption, const QString &SoundFile, const QString &Text, int,
                                  int, const QStringList &Lines)
{
    TZXMsgBoxFrm box(true);
    box.LoadBackground(QStringLiteral("Mes_infoans.jpg"));
    // One OK button in the middle, whatever set was asked for: it answers OK.
    box.SetButtons(0);
    box.bt2->move((box.width() - box.bt2->width()) / 2, box.bt2->y());
    box.SetCaption(Caption);
    box.lMsg->setText(Text);
    box.SoundFile = SoundFile;
    // The list would cover the text where the other boxes have it: the text
    // takes the line above the list instead, and more lines when it has them.
    box.lMsg->setGeometry(box.mLista->x() + 4, 5, box.mLista->width() - 8, box.mLista->y() - 6);
    box.FitText();
    box.mLista->setPlainText(Lines.join(QLatin1Char('\n')));
    box.mLista->show();
    Exec(box);
    return box.Result;
}

bool TZXMessageBoxes::MessageCheck(const QString &Caption, const QString &SoundFile, const QString &Text,
                                   const QString &CheckCaption, bool Checked)
{
    TZXMsgBoxFrm box;
    box.LoadBackground(IconPicture(1));
    box.SetButtons(0);
    box.SetCaption(Caption);
    box.lMsg->setText(Text);
    box.SoundFile = SoundFile;
    box.cbCheck->setText(CheckCaption);
    box.FitCheckBox();
    box.FitText();
    box.cbCheck->setChecked(Checked);
    box.cbCheck->show();
    Exec(box);
    return box.cbCheck->isChecked();
}

bool SaveOptionsReporting()
{
    QString error, notice;
    const bool saved = SaveOptions(&error, &notice);
    const QString told = saved ? notice : error;
    if (!told.isEmpty()) ZXMessageBox(QStringLiteral("Zentarix 5"), QString(), told, 2, 0);
    return saved;
}
