/*
 * Measures text in a font and builds the one-line prompt dialog in average-character units.
 * GetAvgCharSize gives the unit that TInputQueryDlg scales its whole layout by. The font-based
 * MinimizePath forwards to the overload that takes a width function, passing horizontal advance.
 * InputQueryDlg asks an installed IInputQuery first; otherwise it runs the dialog modally and
 * writes the value back only when the dialog is accepted.
 */
#include "core/ui/tools_ui.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "core/hmsg.h"
#include "core/tools.h"
#include "platform/Cp1250.h"

QSize GetAvgCharSize(const QFontMetrics &metrics)
{
    QString letters;
    for (char c = 'A'; c <= 'Z'; ++c) letters += QLatin1Char(c);
    for (char c = 'a'; c <= 'z'; ++c) letters += QLatin1Char(c);
    const QSize size = metrics.size(Qt::TextSingleLine, letters);
    // Integer division: a run of 1040 pixels gives 20 per letter, and any remainder below 52 is
    // dropped.
    return QSize(size.width() / 52, size.height());
}

void MinimizePath(const QString &prefix, const QString &path, const QFontMetrics &metrics, QString &result,
                  int width)
{
    MinimizePath(prefix, path, [&metrics](const QString &text) { return metrics.horizontalAdvance(text); }, result,
                 width);
}

TInputQueryDlg::TInputQueryDlg(const QString &caption, const QString &prompt, const QString &value, QWidget *parent,
                               TInputEcho echo)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("InputQueryDlg"));
    setWindowTitle(caption);
    const QSize unit = GetAvgCharSize(QFontMetrics(font()));
    const int cx = unit.width(), cy = unit.height();
    // Horizontal units are quarters of the average width and vertical units eighths of the height;
    // with cx 8 and cy 16, x(180) is 360 and y(63) is 126.
    auto x = [cx](int n) { return n * cx / 4; };
    auto y = [cy](int n) { return n * cy / 8; };
    setFixedSize(x(180), y(63));

    Prompt = new QLabel(this);
    Prompt->setTextFormat(Qt::PlainText);
    Prompt->setText(prompt);
    Prompt->move(x(8), y(8));
    Prompt->adjustSize();

    Edit = new QLineEdit(this);
    // Only the height comes from the edit's own hint; its position and width follow the units.
    Edit->setGeometry(x(8), y(19), x(164), Edit->sizeHint().height());
    Edit->setMaxLength(255);
    Edit->setEchoMode(echo == TInputEcho::Password ? QLineEdit::Password : QLineEdit::Normal);
    Edit->setText(value);
    // The starting value is selected, so typing replaces it.
    Edit->selectAll();

    OkButton = new QPushButton(GetMessageText(QStringLiteral("hmsgMsgOK"), QStringLiteral("&OK")), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setGeometry(x(38), y(41), x(50), y(14));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(GetMessageText(QStringLiteral("hmsgMsgCancel"), QStringLiteral("Anuluj")), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(x(92), y(41), x(50), y(14));
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Centred on the primary screen's free area, whatever the parent.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

namespace {
IInputQuery *TheQuery = nullptr;
} // namespace

void SetInputQuery(IInputQuery *query) { TheQuery = query; }

bool InputQueryDlg(const QString &caption, const QString &prompt, QString &value, TInputEcho echo)
{
    // An installed query answers without the dialog; the echo mode is not passed to it, and its
    // value is kept as it returns it.
    if (TheQuery) return TheQuery->Ask(caption, prompt, value);
    TInputQueryDlg dialog(caption, prompt, value, nullptr, echo);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The typed text is passed through ReduceToCp1250 before it replaces value; a cancelled or
    // closed dialog leaves value untouched.
    value = ReduceToCp1250(dialog.Edit->text());
    return true;
}
