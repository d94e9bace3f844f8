// SPDX-License-Identifier: MIT
// The Win32 controls on Qt widgets. Where Qt and Win32 differ, these follow Win32: a button
// reacts to a click anywhere in its rectangle; a plain radio button changes its check only when
// the program sets it; an edit box refuses a typed or pasted character that is not a digit or no
// longer fits its width, whatever it holds, shows the start of a text the program sets, and
// notifies every time its text is set; a static text asks its dialog for its colours with
// WM_CTLCOLORSTATIC and shows '&' as a mnemonic; the trackbar's Up and Page Up move towards the
// minimum, and it notifies with WM_HSCROLL after its position has changed. Group boxes, low
// check boxes and the trackbar's focus are painted as qt_control_painting.h says.
#include "platform/dialogs/qt_controls.h"

#include "platform/dialogs/commctrl.h"
#include "platform/dialogs/qt_control_colours.h"
#include "platform/dialogs/qt_control_painting.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QValidator>

#include <algorithm>
#include <cassert>

namespace {
// The pixels QLineEdit keeps free on each side of its text, inside the contents rectangle.
constexpr int lineEditHorizontalMargin = 2;
// The text cursor's width, which must fit beside the last character.
constexpr int textCursorWidth = 1;

QString textOf(const char* text) {
    return QString::fromLatin1(text);
}

Qt::FocusPolicy tabStopFocus(DWORD style, Qt::FocusPolicy withoutTabStop) {
    return (style & WS_TABSTOP) != 0 ? Qt::StrongFocus : withoutTabStop;
}

// Push buttons, check boxes and radio buttons share their messages and their hit rectangle.
template <typename Button> class Win32Button : public Button, public QtControl {
  public:
    Win32Button(QtDialog& dialog, const DialogControl& control)
        : Button(textOf(control.text), &dialog), QtControl(dialog, control.id) {
        this->setFocusPolicy(tabStopFocus(control.style, Qt::ClickFocus));
        QObject::connect(this, &QAbstractButton::clicked, [this] { notify(BN_CLICKED); });
    }

    QWidget* widget() override { return this; }
    QString controlText() const override { return this->text(); }
    void setControlText(const QString& text) override { this->setText(text); }

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case BM_SETCHECK:
            this->setChecked(wParam == BST_CHECKED);
            return 0;
        case BM_GETCHECK:
            return this->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        default:
            return QtControl::handleMessage(message, wParam, lParam);
        }
    }

  protected:
    bool hitButton(const QPoint& position) const override {
        return this->rect().contains(position);
    }
};

class PushButton final : public Win32Button<QPushButton> {
  public:
    PushButton(QtDialog& dialog, const DialogControl& control) : Win32Button(dialog, control) {
        setAutoDefault(true);
        setDefault((control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    }
};

class CheckBox final : public Win32Button<QCheckBox> {
  public:
    using Win32Button::Win32Button;

  protected:
    void paintEvent(QPaintEvent* event) override {
        QStyleOptionButton option;
        initStyleOption(&option);
        if (!qtPaintFittedIndicator(*this, option, false)) {
            QCheckBox::paintEvent(event);
        }
    }
};

// A plain radio button: a click notifies, and only BM_SETCHECK changes the check.
class RadioButton final : public Win32Button<QRadioButton> {
  public:
    RadioButton(QtDialog& dialog, const DialogControl& control) : Win32Button(dialog, control) {
        setAutoExclusive(false);
    }

  protected:
    void nextCheckState() override {}

    void paintEvent(QPaintEvent* event) override {
        QStyleOptionButton option;
        initStyleOption(&option);
        if (!qtPaintFittedIndicator(*this, option, true)) {
            QRadioButton::paintEvent(event);
        }
    }
};

class GroupBox final : public QGroupBox, public QtControl {
  public:
    GroupBox(QtDialog& dialog, const DialogControl& control)
        : QGroupBox(textOf(control.text), &dialog), QtControl(dialog, control.id) {
        setFocusPolicy(Qt::NoFocus);
    }
    QWidget* widget() override { return this; }
    QString controlText() const override { return title(); }
    void setControlText(const QString& text) override { setTitle(text); }

  protected:
    void paintEvent(QPaintEvent*) override { qtPaintGroupBox(*this); }
};

// What a user's edit may bring into a box, whatever the box already holds: typed or pasted
// characters only when they are digits (for ES_NUMBER), and only while the text still fits the
// box without scrolling (without ES_AUTOHSCROLL); a deletion always. The program's own text is
// taken as it is set, and so is a return to any text shown since (undo and redo).
class EditBoxValidator final : public QValidator {
  public:
    EditBoxValidator(QLineEdit& box, DWORD style) : QValidator(&box), box_(box), style_(style) {}

    // The program is about to set text.
    void startFrom(const QString& text) {
        shownSinceSet_.clear();
        shownSinceSet_.insert(text);
    }
    void shown(const QString& text) {
        shown_ = text;
        shownSinceSet_.insert(text);
    }

    State validate(QString& input, int&) const override {
        if (shownSinceSet_.contains(input)) {
            return Acceptable;
        }
        const QString inserted = insertedText(input);
        if (inserted.isEmpty()) {
            return Acceptable;
        }
        if ((style_ & ES_NUMBER) != 0) {
            for (const QChar character : inserted) {
                if (!character.isDigit()) {
                    return Invalid;
                }
            }
        }
        if ((style_ & ES_AUTOHSCROLL) == 0 &&
            box_.fontMetrics().horizontalAdvance(input) > textWidth()) {
            return Invalid;
        }
        return Acceptable;
    }

  private:
    // What an edit put between the part of the shown text it kept in front and the part it
    // kept behind.
    QString insertedText(const QString& edited) const {
        const qsizetype shorter = std::min(shown_.size(), edited.size());
        qsizetype front = 0;
        while (front < shorter && shown_[front] == edited[front]) {
            ++front;
        }
        qsizetype back = 0;
        while (back < shorter - front &&
               shown_[shown_.size() - 1 - back] == edited[edited.size() - 1 - back]) {
            ++back;
        }
        return edited.mid(front, edited.size() - front - back);
    }

    int textWidth() const {
        QStyleOptionFrame option;
        option.initFrom(&box_);
        option.lineWidth = box_.hasFrame() ? box_.style()->pixelMetric(QStyle::PM_DefaultFrameWidth,
                                                                       &option, &box_)
                                           : 0;
        const QRect contents =
            box_.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box_);
        const QMargins margins = box_.textMargins();
        return contents.width() - margins.left() - margins.right() - 2 * lineEditHorizontalMargin -
               textCursorWidth;
    }

    QLineEdit& box_;
    DWORD style_;
    QString shown_;
    QSet<QString> shownSinceSet_;
};

class EditBox final : public QLineEdit, public QtControl {
  public:
    EditBox(QtDialog& dialog, const DialogControl& control)
        : QLineEdit(&dialog), QtControl(dialog, control.id),
          validator_(new EditBoxValidator(*this, control.style)) {
        setFrame((control.style & WS_BORDER) != 0);
        setFocusPolicy(tabStopFocus(control.style, Qt::ClickFocus));
        setValidator(validator_);
        QObject::connect(this, &QLineEdit::textChanged, [this](const QString& shown) {
            validator_->shown(shown);
            notify(EN_CHANGE);
        });
    }
    QWidget* widget() override { return this; }
    QString controlText() const override { return text(); }

    // QLineEdit stays silent when the text does not change; a Win32 edit box notifies anyway.
    // As on Win32, the caret goes to the start, so that a text wider than the box shows its
    // beginning.
    void setControlText(const QString& newText) override {
        if (newText == text()) {
            notify(EN_CHANGE);
        } else {
            validator_->startFrom(newText);
            setText(newText);
        }
        setCursorPosition(0);
    }

  private:
    EditBoxValidator* validator_; // owned by the box
};

class StaticText final : public QWidget, public QtControl {
  public:
    StaticText(QtDialog& dialog, const DialogControl& control)
        : QWidget(&dialog), QtControl(dialog, control.id), text_(textOf(control.text)),
          style_(control.style) {
        setFocusPolicy(Qt::NoFocus);
    }
    QWidget* widget() override { return this; }
    QString controlText() const override { return text_; }
    void setControlText(const QString& text) override {
        text_ = text;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        StaticColours colours;
        const HDC deviceContext = qtBeginStaticColours(colours);
        const LRESULT brushResult =
            dialog_.send(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(deviceContext),
                         reinterpret_cast<LPARAM>(handle()));
        qtEndStaticColours();
        QPainter painter(this);
        if (brushResult != 0) {
            const HBRUSH brush = reinterpret_cast<HBRUSH>(brushResult);
            painter.fillRect(rect(),
                             qtColour(colours.background != CLR_INVALID ? colours.background
                                                                        : qtBrushColour(brush)));
        }
        painter.setPen(colours.text != CLR_INVALID ? qtColour(colours.text)
                                                   : palette().color(QPalette::WindowText));
        painter.drawText(
            rect(), alignment() | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic, text_);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && (style_ & SS_NOTIFY) != 0) {
            notify(STN_CLICKED);
        }
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && (style_ & SS_NOTIFY) != 0) {
            notify(STN_DBLCLK);
        }
    }

  private:
    Qt::Alignment alignment() const {
        switch (style_ & SS_ALIGNMASK) {
        case SS_CENTER:
            return Qt::AlignHCenter;
        case SS_RIGHT:
            return Qt::AlignRight;
        default:
            return Qt::AlignLeft;
        }
    }

    QString text_;
    DWORD style_;
};

class Trackbar final : public QSlider, public QtControl {
  public:
    Trackbar(QtDialog& dialog, const DialogControl& control)
        : QSlider(Qt::Horizontal, &dialog), QtControl(dialog, control.id) {
        setFocusPolicy(tabStopFocus(control.style, Qt::ClickFocus));
        setTickPosition((control.style & TBS_NOTICKS) != 0 ? QSlider::NoTicks
                                                           : QSlider::TicksBelow);
        QObject::connect(this, &QAbstractSlider::actionTriggered,
                         [this](int action) { pendingCode_ = scrollCode(action); });
        QObject::connect(this, &QAbstractSlider::valueChanged, [this](int position) {
            dialog_.send(WM_HSCROLL, MAKEWPARAM(pendingCode_, static_cast<WORD>(position)),
                         reinterpret_cast<LPARAM>(handle()));
        });
    }
    QWidget* widget() override { return this; }
    QString controlText() const override { return QString(); }
    void setControlText(const QString&) override {}

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The program's changes of range and position do not notify, as on Win32.
        const QSignalBlocker quiet(this);
        switch (message) {
        case TBM_GETPOS:
            return value();
        case TBM_SETPOS:
            setValue(static_cast<LONG>(lParam));
            return 0;
        case TBM_SETRANGE:
            setRange(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                     static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam))));
            return 0;
        case TBM_SETLINESIZE: {
            const int previous = singleStep();
            setSingleStep(static_cast<int>(lParam));
            return previous;
        }
        case TBM_SETPAGESIZE: {
            const int previous = pageStep();
            setPageStep(static_cast<int>(lParam));
            return previous;
        }
        default:
            return QtControl::handleMessage(message, wParam, lParam);
        }
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QSlider::paintEvent(event);
        qtPaintFocusFrame(*this);
    }

    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Up:
            triggerAction(SliderSingleStepSub);
            break;
        case Qt::Key_Down:
            triggerAction(SliderSingleStepAdd);
            break;
        case Qt::Key_PageUp:
            triggerAction(SliderPageStepSub);
            break;
        case Qt::Key_PageDown:
            triggerAction(SliderPageStepAdd);
            break;
        default:
            QSlider::keyPressEvent(event);
        }
    }

  private:
    static WORD scrollCode(int action) {
        switch (action) {
        case SliderSingleStepAdd:
            return TB_LINEDOWN;
        case SliderSingleStepSub:
            return TB_LINEUP;
        case SliderPageStepAdd:
            return TB_PAGEDOWN;
        case SliderPageStepSub:
            return TB_PAGEUP;
        case SliderToMinimum:
            return TB_TOP;
        case SliderToMaximum:
            return TB_BOTTOM;
        default:
            return TB_THUMBTRACK;
        }
    }

    WORD pendingCode_ = TB_THUMBTRACK;
};

QtControl* createButton(QtDialog& dialog, const DialogControl& control) {
    switch (control.style & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
        return new PushButton(dialog, control);
    case BS_AUTOCHECKBOX:
        return new CheckBox(dialog, control);
    case BS_RADIOBUTTON:
        return new RadioButton(dialog, control);
    case BS_GROUPBOX:
        return new GroupBox(dialog, control);
    default:
        assert(!"button kind not supported");
        return new PushButton(dialog, control);
    }
}
} // namespace

LRESULT QtControl::handleMessage(UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_SETTEXT) {
        setControlText(QString::fromLatin1(reinterpret_cast<const char*>(lParam)));
        return TRUE;
    }
    assert(!"control message not supported");
    return 0;
}

void QtControl::notify(WORD code) {
    dialog_.send(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id_), code),
                 reinterpret_cast<LPARAM>(handle()));
}

QtControl* qtCreateControl(QtDialog& dialog, const DialogControl& control, const QRect& geometry) {
    QtControl* created = nullptr;
    switch (control.controlClass) {
    case ControlClass::Button:
        created = createButton(dialog, control);
        break;
    case ControlClass::Edit:
        created = new EditBox(dialog, control);
        break;
    case ControlClass::Static:
        created = new StaticText(dialog, control);
        break;
    case ControlClass::Trackbar:
        created = new Trackbar(dialog, control);
        break;
    }
    created->widget()->setGeometry(geometry);
    return created;
}
