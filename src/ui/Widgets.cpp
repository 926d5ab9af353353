#include "ui/Widgets.h"

#include <QKeyEvent>
#include <QKeySequence>

#include "ui/QtView.h"

namespace Ui {

bool IsTypedKey(const QKeyEvent* event) {
    static const QKeySequence::StandardKey commands[] = {
        QKeySequence::Copy, QKeySequence::Cut,  QKeySequence::Paste,
        QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll,
    };
    for (QKeySequence::StandardKey command : commands)
        if (event->matches(command)) return false;
    const QString text = event->text();
    if (text.isEmpty() || event->key() == Qt::Key_Delete || event->key() == Qt::Key_Tab ||
        event->key() == Qt::Key_Backtab)
        return false;
    // Control characters other than these come from shortcuts, not from typing.
    const char16_t c = text.at(0).unicode();
    if (c < 32 && c != 8 && c != 13 && c != 27) return false;
    return (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) == 0 || c < 32;
}

// ------------------------------------------------------------ number field

TNumberEdit::TNumberEdit(TQtView& view, Calc::ControlId id, QWidget* parent) : QLineEdit(parent), view_(view), id_(id) {
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { Edited(text); });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { CaretMoved(); });
    connect(this, &QLineEdit::selectionChanged, this, [this] { CaretMoved(); });
}

namespace {

// The caret and selection the user made in a line edit, handed to the calculator.
void ForwardCaret(TQtView& view, Calc::ControlId id, const QLineEdit& edit) {
    view.Forward([&] {
        Calc::TCalculator& calc = view.Calculator();
        if (edit.hasSelectedText()) {
            const int start = edit.selectionStart();
            const int length = static_cast<int>(edit.selectedText().size());
            // The caret stands at the end the user moved.
            if (edit.cursorPosition() == start) {
                calc.Select(id, start + length, start);
            } else {
                calc.Select(id, start, start + length);
            }
        } else {
            calc.SetCaret(id, edit.cursorPosition());
        }
    });
}

}  // namespace

void MirrorTextBox(QLineEdit& edit, const Calc::TTextBox& box) {
    const QString text = ToQt(box.Text());
    if (edit.text() != text) edit.setText(text);
    if (box.SelectionLength() > 0) {
        if (box.Caret() == box.SelectionStart()) {
            edit.setSelection(box.SelectionStart() + box.SelectionLength(), -box.SelectionLength());
        } else {
            edit.setSelection(box.SelectionStart(), box.SelectionLength());
        }
    } else if (edit.cursorPosition() != box.Caret() || edit.hasSelectedText()) {
        edit.setCursorPosition(box.Caret());
    }
}

void TNumberEdit::CaretMoved() {
    if (hasFocus()) ForwardCaret(view_, id_, *this);
}

void TNumberEdit::Edited(const QString& text) {
    // A paste, cut, undo or Delete: the whole new text goes to the calculator.
    const int caret = cursorPosition();
    view_.Forward([&] {
        Calc::TCalculator& calc = view_.Calculator();
        calc.Paste(id_, FromQt(text));
        if (calc.Form1.Text(id_) == FromQt(text)) calc.SetCaret(id_, caret);
    });
}

namespace {

// A typed key goes to the calculator as one character (a surrogate pair kept whole);
// false for keys the widget itself handles.
bool ForwardTypedKey(TQtView& view, Calc::ControlId id, QKeyEvent* event) {
    if (!IsTypedKey(event)) return false;
    const QString text = event->text();
    const QString character = text.left(text.at(0).isHighSurrogate() ? 2 : 1);
    view.Forward([&] { view.Calculator().Type(id, FromQt(character)); });
    event->accept();
    return true;
}

}  // namespace

void TNumberEdit::keyPressEvent(QKeyEvent* event) {
    if (!ForwardTypedKey(view_, id_, event)) QLineEdit::keyPressEvent(event);
}

// ------------------------------------------------------------ spin box

TSpinBox::TSpinBox(TQtView& view, Calc::ControlId id, QWidget* parent)
    : QAbstractSpinBox(parent), view_(view), id_(id) {
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        // A paste, cut or Delete; the caret stays where the edit left it.
        const int caret = lineEdit()->cursorPosition();
        view_.Forward([&] {
            Calc::TCalculator& calc = view_.Calculator();
            calc.Paste(id_, FromQt(text));
            if (ShownText() == text) calc.SetCaret(id_, caret);
        });
    });
    const auto caretMoved = [this] {
        if (hasFocus()) ForwardCaret(view_, id_, *lineEdit());
    };
    connect(lineEdit(), &QLineEdit::cursorPositionChanged, this, caretMoved);
    connect(lineEdit(), &QLineEdit::selectionChanged, this, caretMoved);
}

void TSpinBox::Show(const Calc::TTextBox& box) {
    const bool blocked = lineEdit()->blockSignals(true);
    MirrorTextBox(*lineEdit(), box);
    lineEdit()->blockSignals(blocked);
}

QString TSpinBox::ShownText() const { return lineEdit()->text(); }

int TSpinBox::StepBase() const {
    const Calc::TCalculator& calc = view_.Calculator();
    return id_ == Calc::ControlId::SetupSpinEdit1 ? calc.Form2.Value() : calc.Form1.SelectorValue();
}

void TSpinBox::PasteText(const QString& text) {
    lineEdit()->selectAll();
    lineEdit()->insert(text);
}

QValidator::State TSpinBox::validate(QString&, int&) const { return QValidator::Acceptable; }

// The calculator brings the text into range itself, when the box loses the focus.
void TSpinBox::fixup(QString&) const {}

QAbstractSpinBox::StepEnabled TSpinBox::stepEnabled() const { return StepUpEnabled | StepDownEnabled; }

void TSpinBox::stepBy(int steps) {
    view_.Forward([&] { view_.Calculator().SetSpin(id_, StepBase() + steps); });
}

void TSpinBox::keyPressEvent(QKeyEvent* event) {
    if (!ForwardTypedKey(view_, id_, event)) QAbstractSpinBox::keyPressEvent(event);
}

void TSpinBox::focusInEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusInEvent(event);
    // The box may have selected its text before its window was active, unseen.
    ForwardCaret(view_, id_, *lineEdit());
}

void TSpinBox::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    // Another window or a popup taking the activation leaves the focus where it
    // is within this window: the box has not been left.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    view_.Forward([this] { view_.Calculator().Leave(id_); });
}

}  // namespace Ui
