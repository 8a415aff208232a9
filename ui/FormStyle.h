#pragma once

#include <QProxyStyle>

namespace gui
{

// The application's style with the two looks of the form that no widget property holds: a password field shows
// every character as "*", whatever mask the system's style uses, and a group box's title stands centred in the
// place the style gives it, a little right of the style's own spot, as the form has always shown it. A widget
// takes it through setStyle; the style is the widget's alone, not its children's.
class FormStyle final : public QProxyStyle
{
public:
    FormStyle();

    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget) const override;
};

} // namespace gui
