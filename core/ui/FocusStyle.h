#pragma once
// Where the keyboard is, plain to see with the platform's own style: a focus
// frame that is a solid line in a colour set against what is under it, shown
// from the first moment a control has the focus (not only after a Tab), and a
// selection that is paler in a view that has not the focus.
#include <QColor>
#include <QProxyStyle>

class QPainter;
class QPalette;
class QRect;
class QWidget;

// The platform's style with the plain focus frame.
class TPlainFocusStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    // A push button gets the frame also where the style draws its focus into the bevel.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
};

// From now on the application draws with TPlainFocusStyle over its style.
void InstallPlainFocus();

// Draws the focus frame along the inside of the rectangle over a background
// of the given colour: a dark line of the palette's highlight outside, and
// inside it a line that stands out from the background, light over a dark one
// and dark over a light one. So it shows on any face and against what is around it.
void DrawFocusFrame(QPainter *painter, const QRect &rect, const QPalette &palette, const QColor &background);

// A view's selection, while the view has not the focus, in a pale tint of its
// highlight with the ordinary text colour.
void SetUnfocusedSelection(QWidget *view);
