#include "core/ui/WhatsThis.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QWhatsThis>
#include <QWidget>

namespace {

// The hint a control shows at a point: a tab bar's is its tab's.
QString HintAt(const QWidget *widget, const QPoint &pos)
{
    if (auto *tabs = qobject_cast<const QTabBar *>(widget)) {
        const int tab = tabs->tabAt(pos);
        if (tab >= 0 && !tabs->tabToolTip(tab).isEmpty()) return tabs->tabToolTip(tab);
    }
    return widget->toolTip();
}

class TWhatsThisHints : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType()) return false;
        auto *widget = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::EnterWhatsThisMode:
            // The mode's own filter comes in as it starts and would take the
            // clicks first; a filter installed again acts first.
            qApp->installEventFilter(this);
            return false;
        case QEvent::QueryWhatsThis:
        case QEvent::WhatsThis: {
            // A control's own text is shown as Qt shows it; one without a
            // hint leaves the question to the control it lies on.
            auto *help = static_cast<QHelpEvent *>(event);
            if (!widget->whatsThis().isEmpty()) return false;
            const QString hint = HintAt(widget, help->pos());
            if (hint.isEmpty()) return false;
            if (event->type() == QEvent::WhatsThis) QWhatsThis::showText(help->globalPos(), hint, widget);
            event->accept();
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (!QWhatsThis::inWhatsThisMode() || mouse->button() != Qt::LeftButton) return false;
            QHelpEvent query(QEvent::QueryWhatsThis, mouse->position().toPoint(), mouse->globalPosition().toPoint());
            if (QCoreApplication::sendEvent(widget, &query) && query.isAccepted()) return false;
            // Nothing to tell: the mode ends and the click goes on as any other.
            QWhatsThis::leaveWhatsThisMode();
            return false;
        }
        default:
            return false;
        }
    }
};

} // namespace

void InstallWhatsThisHints()
{
    static QPointer<TWhatsThisHints> hints;
    if (hints || !qApp) return;
    hints = new TWhatsThisHints(qApp);
    qApp->installEventFilter(hints);
}
