#include "core/ui/FocusStyle.h"

#include <QApplication>
#include <QHash>
#include <QList>
#include <QPainter>
#include <QPalette>
#include <QStyleOption>
#include <QWidget>

namespace {

// The style keeps what it drew in the application's picture cache under
// names that hold the palette's identity, and the cache never forgets a
// name: each window's palettes are new ones, so every window opened added
// its own names for the same drawings, all day long. Drawn with one palette
// for all palettes alike, a window finds what the one before it drew.
class TSharedPalette {
public:
    explicit TSharedPalette(const QStyleOption *option) : FOption(const_cast<QStyleOption *>(option))
    {
        if (!FOption) return;
        const QPalette &shared = Shared(FOption->palette);
        if (shared.cacheKey() == FOption->palette.cacheKey()) return;
        FOwn = FOption->palette;
        FOption->palette = shared;
        // The group the option draws in is its own (not part of the identity).
        FOption->palette.setCurrentColorGroup(FOwn.currentColorGroup());
        FSwapped = true;
    }
    ~TSharedPalette()
    {
        if (FSwapped) FOption->palette = FOwn;
    }
    TSharedPalette(const TSharedPalette &) = delete;
    TSharedPalette &operator=(const TSharedPalette &) = delete;

private:
    // The first palette seen of those equal to this one. A program has a
    // few dozen; the lists start again should it ever have many more.
    static const QPalette &Shared(const QPalette &palette)
    {
        static QHash<qint64, QPalette> byKey;
        static QList<QPalette> distinct;
        if (const auto found = byKey.constFind(palette.cacheKey()); found != byKey.cend()) return *found;
        // The identities seen are only a short cut to the distinct palettes, which stay.
        if (byKey.size() >= 4096) byKey.clear();
        if (distinct.size() >= 256) {
            byKey.clear();
            distinct.clear();
        }
        qsizetype i = 0;
        while (i < distinct.size() && !(distinct[i] == palette)) ++i;
        if (i == distinct.size()) distinct << palette;
        return *byKey.insert(palette.cacheKey(), distinct[i]);
    }

    QStyleOption *FOption;
    QPalette FOwn;
    bool FSwapped = false;
};

}  // namespace

void TPlainFocusStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    if (element != PE_FrameFocusRect) {
        const TSharedPalette shared(option);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const auto *focus = qstyleoption_cast<const QStyleOptionFocusRect *>(option);
    const QColor background = focus && focus->backgroundColor.isValid()
                                  ? focus->backgroundColor
                                  : option->palette.color(widget ? widget->backgroundRole() : QPalette::Button);
    DrawFocusFrame(painter, option->rect, option->palette, background);
}

void TPlainFocusStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    {
        const TSharedPalette shared(option);
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    // A flat button draws no face to frame; the program's own flat buttons mark their focus themselves.
    if (element != CE_PushButton || !button || !(option->state & State_HasFocus)
        || (button->features & QStyleOptionButton::Flat))
        return;
    DrawFocusFrame(painter, subElementRect(SE_PushButtonFocusRect, option, widget), option->palette,
                   option->palette.color(QPalette::Button));
}

void TPlainFocusStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                          const QWidget *widget) const
{
    const TSharedPalette shared(option);
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void InstallPlainFocus()
{
    if (!qApp || dynamic_cast<TPlainFocusStyle *>(QApplication::style())) return;
    // The proxy takes the style the application has now as its base.
    QApplication::setStyle(new TPlainFocusStyle(QApplication::style()->name()));
}

void DrawFocusFrame(QPainter *painter, const QRect &rect, const QPalette &palette, const QColor &background)
{
    if (rect.width() < 4 || rect.height() < 4) return;
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor dark = QColor::fromHsv(highlight.hsvHue(), highlight.hsvSaturation(), qMin(highlight.value(), 90));
    const QColor inner = qGray(background.rgb()) < 128 ? QColor(Qt::white) : dark;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(dark, 0));
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->setPen(QPen(inner, 0));
    painter->drawRect(rect.adjusted(1, 1, -2, -2));
    painter->restore();
}

void SetUnfocusedSelection(QWidget *view)
{
    QPalette palette = view->palette();
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    // A third of the highlight over the base: the selection still shows, and
    // shows that the keys go elsewhere.
    const auto mix = [](int h, int b) { return (h + 2 * b) / 3; };
    const QColor pale(mix(highlight.red(), base.red()), mix(highlight.green(), base.green()),
                      mix(highlight.blue(), base.blue()));
    palette.setColor(QPalette::Inactive, QPalette::Highlight, pale);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Active, QPalette::Text));
    view->setPalette(palette);
}
