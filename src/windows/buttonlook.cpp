// The look of the push button Enter presses.
#include "windows/buttonlook.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleOptionButton>

namespace tala {

namespace {

// The style's own drawing of push buttons, handed a palette in which the button's face and
// lettering are the highlight's colours when Enter would press that button; nothing is drawn
// here. The base style is the one the application would use (its default, or the one named on
// the command line or in QT_STYLE_OVERRIDE).
class ButtonLook : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_PushButtonBevel || element == CE_PushButtonLabel) {
            if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
                button && pressedByEnter(*button)) {
                QStyleOptionButton highlighted(*button);
                highlight(highlighted.palette);
                QProxyStyle::drawControl(element, &highlighted, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    // Enabled, and holding the focus or being the default button.
    static bool pressedByEnter(const QStyleOptionButton &button)
    {
        return (button.state & State_Enabled) && !(button.features & QStyleOptionButton::Flat)
            && ((button.state & State_HasFocus) || (button.features & QStyleOptionButton::DefaultButton));
    }

    // The style paints a button's face from its Button colour made lighter (by a tenth or more,
    // and a gradient over that) and a quarter less saturated; the colour it is handed is the
    // highlight deepened by as much, so that the face comes out in the highlight itself and the
    // highlighted text stays as readable on it as on a selection. Pressed, the style darkens it.
    static QColor face(const QColor &highlight)
    {
        return QColor::fromHsv(highlight.hsvHue(), qMin(255, highlight.hsvSaturation() * 4 / 3),
                               highlight.value() * 5 / 6, highlight.alpha());
    }

    static void highlight(QPalette &palette)
    {
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Button, face(palette.color(group, QPalette::Highlight)));
            palette.setBrush(group, QPalette::ButtonText, palette.brush(group, QPalette::HighlightedText));
        }
    }
};

} // namespace

void installButtonLook()
{
    QApplication::setStyle(new ButtonLook);
}

} // namespace tala
