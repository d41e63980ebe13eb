/*
 * Builds and drives the tip-of-the-day box. TipFiles collects the tip pages once, when the box is
 * built. ShowTip puts one at random into the viewer, and the Next button calls it again, so the
 * same page can come twice in a row. TMainFrm::ShowTipOfTheDay sets caption, sound and check box
 * before running the box modally and returns the check box state. TipoftheDay1Click stores that
 * state in the options only when it changed.
 */
#include "main/ZXTip.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTextBrowser>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/random.h"
#include "core/ui/ZXMsgBox.h"
#include "main/About.h"
#include "main/Main.h"
#include "platform/FileLookup.h"

QStringList TipFiles(const QString &programDir)
{
    const QString folder = FindFolderNoCase(QDir(programDir).filePath("Tips"));
    if (folder.isEmpty()) return {};
    QStringList tips;
    for (const QString &name : ListFolderSorted(folder, true, false))
        if (name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)) tips << QDir(folder).filePath(name);
    return tips;
}

TZXTipFrm::TZXTipFrm(QWidget *parent) : TZXSkinnedBox(390, 230, 20, parent)
{
    setObjectName("ZXTipFrm");
    LoadBackground("Mes_tip.jpg");

    TipViewer = new QTextBrowser(this);
    TipViewer->setObjectName("TipViewer");
    TipViewer->setGeometry(70, 24, 290, 154);
    TipViewer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Link clicks are not followed inside the viewer; each one goes to OpenPageLink instead.
    TipViewer->setOpenLinks(false);
    connect(TipViewer, &QTextBrowser::anchorClicked, this, [](const QUrl &url) { OpenPageLink(url.toString()); });

    const auto button = [this](const char *name, const QString &caption, int x) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 192, 80, 25);
        // No button takes Enter through focus alone; bt2 is then made the default so Enter accepts
        // the box.
        b->setAutoDefault(false);
        return b;
    };
    bt3 = button("bt3", GetMessageText("hmsgNextTip", "&Next"), 206);
    bt2 = button("bt2", GetMessageText("hmsgMsgOK", "&OK"), 292);
    bt2->setDefault(true);
    connect(bt3, &QPushButton::clicked, this, [this] { ShowTip(); });
    connect(bt2, &QPushButton::clicked, this, &QDialog::accept);

    cbCheck = new QCheckBox(this);
    cbCheck->setObjectName("cbCheck");
    cbCheck->setGeometry(16, 195, 186, 20);
    // Hidden until ShowTipOfTheDay gives it a caption and a state.
    cbCheck->hide();

    Tips = TipFiles(ProgramDir);
}

void TZXTipFrm::ShowTip()
{
    ShownTip.clear();
    if (!Tips.isEmpty()) {
        const QString tip = Tips.at(Random(int(Tips.size())));
        // A page that fails to load falls through to the note, leaving ShownTip empty.
        if (LoadPageFile(TipViewer, tip)) {
            ShownTip = tip;
            return;
        }
    }
    TipViewer->setPlainText(GetMessageText("hmsgNoTips", "There are no tips to show."));
}

bool TMainFrm::ShowTipOfTheDay(const QString &Caption, const QString &SoundFile, bool CheckState,
                               const QString &CheckCaption)
{
    TZXTipFrm tip(this);
    tip.CentreOverOpener = true;
    tip.setWindowTitle(Caption);
    tip.SoundFile = SoundFile;
    tip.cbCheck->setText(CheckCaption);
    tip.cbCheck->setChecked(CheckState);
    tip.cbCheck->show();
    tip.ShowTip();
    tip.exec();
    // Read after exec, whether the box was closed by OK or otherwise.
    return tip.cbCheck->isChecked();
}

void TMainFrm::TipoftheDay1Click()
{
    const bool shown = ShowTipOfTheDay("Zentarix 5", QString(), ZXOptions.TipOfTheDay,
                                       GetMessageText("hmsgShowTips", "Show tips at startup"));
    // Options are saved only when the check box differs from what was stored.
    if (shown == ZXOptions.TipOfTheDay) return;
    ZXOptions.TipOfTheDay = shown;
    Guarded([] { SaveOptionsReporting(); });
}
