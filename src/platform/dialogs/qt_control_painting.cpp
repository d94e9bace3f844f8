// SPDX-License-Identifier: MIT
// Group boxes, fitted check and radio indicators, and focus frames drawn with the style's own
// primitives at Win32's places.
#include "platform/dialogs/qt_control_painting.h"

#include "platform/dialogs/qt_dialog_units.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {
// The title's distance from the box's left edge, in average character widths, and the face
// left free on each side of it, in pixels.
constexpr int titleIndentCharacters = 1;
constexpr int titleGap = 2;

// How far below the top of its rectangle the style draws a group frame's top line. Some
// styles (Fusion) leave room there for a title of their own; this box's title sits on the line.
int styleFrameInset(const QGroupBox& box, const QStyleOptionFrame& option) {
    QImage probe(box.size(), QImage::Format_ARGB32_Premultiplied);
    probe.fill(Qt::transparent);
    QStyleOptionFrame probeOption = option;
    probeOption.rect = probe.rect();
    QPainter painter(&probe);
    box.style()->drawPrimitive(QStyle::PE_FrameGroupBox, &probeOption, &painter, &box);
    painter.end();
    const int middle = probe.width() / 2;
    for (int y = 0; y < probe.height(); ++y) {
        if (qAlpha(probe.pixel(middle, y)) != 0) {
            return y;
        }
    }
    return 0;
}

struct IndicatorElements {
    QStyle::SubElement indicator, contents, focus;
    QStyle::PrimitiveElement indicatorPrimitive;
    QStyle::ControlElement label;
};

constexpr IndicatorElements checkBoxElements = {
    QStyle::SE_CheckBoxIndicator, QStyle::SE_CheckBoxContents, QStyle::SE_CheckBoxFocusRect,
    QStyle::PE_IndicatorCheckBox, QStyle::CE_CheckBoxLabel};
constexpr IndicatorElements radioButtonElements = {
    QStyle::SE_RadioButtonIndicator, QStyle::SE_RadioButtonContents,
    QStyle::SE_RadioButtonFocusRect, QStyle::PE_IndicatorRadioButton, QStyle::CE_RadioButtonLabel};
} // namespace

void qtPaintGroupBox(QGroupBox& box) {
    QPainter painter(&box);
    const int frameTop = qtDialogBaseUnits(box.font()).height / 2;
    QStyleOptionFrame frame;
    frame.initFrom(&box);
    frame.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &box);
    frame.midLineWidth = 0;
    const int inset = styleFrameInset(box, frame);
    frame.rect = QRect(0, frameTop - inset, box.width(), box.height() - frameTop + inset);
    box.style()->drawPrimitive(QStyle::PE_FrameGroupBox, &frame, &painter, &box);
    if (box.title().isEmpty()) {
        return;
    }
    // The title interrupts the line: the dialog's face behind it, as wide as the text and gaps.
    const QFontMetrics metrics = box.fontMetrics();
    const int textWidth = metrics.size(Qt::TextShowMnemonic, box.title()).width();
    const QRect title(titleIndentCharacters * metrics.averageCharWidth(), 0,
                      textWidth + 2 * titleGap, metrics.height());
    painter.fillRect(title, box.palette().brush(QPalette::Window));
    box.style()->drawItemText(&painter, title, Qt::AlignCenter | Qt::TextShowMnemonic,
                              box.palette(), box.isEnabled(), box.title(), QPalette::WindowText);
}

bool qtPaintFittedIndicator(QAbstractButton& button, const QStyleOptionButton& option, bool radio) {
    const IndicatorElements& elements = radio ? radioButtonElements : checkBoxElements;
    QStyle* style = button.style();
    const QRect indicator = style->subElementRect(elements.indicator, &option, &button);
    if (indicator.top() >= 0 && indicator.bottom() < button.height()) {
        return false;
    }
    QPainter painter(&button);
    QStyleOptionButton part = option;
    const int side = std::min(indicator.height(), button.height());
    part.rect = QRect(indicator.left(), (button.height() - side) / 2, side, side);
    style->drawPrimitive(elements.indicatorPrimitive, &part, &painter, &button);
    part.rect = style->subElementRect(elements.contents, &option, &button);
    style->drawControl(elements.label, &part, &painter, &button);
    if ((option.state & QStyle::State_HasFocus) != 0) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = style->subElementRect(elements.focus, &option, &button);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, &button);
    }
    return true;
}

void qtPaintFocusFrame(QWidget& widget) {
    if (!widget.hasFocus()) {
        return;
    }
    QPainter painter(&widget);
    QStyleOptionFocusRect focus;
    focus.initFrom(&widget);
    focus.backgroundColor = widget.palette().color(QPalette::Window);
    widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, &widget);
}
