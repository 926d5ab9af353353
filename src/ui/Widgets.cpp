#include "ui/Widgets.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <memory>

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

// The caret and selection the user made in a line edit, handed to the calculator;
// false while the line edit holds a text of its own edit that it has yet to report
// (an undo moves the caret before it reports its text).
bool ForwardCaret(TQtView& view, Calc::ControlId id, const QLineEdit& edit) {
    if (FromQt(edit.text()) != view.Calculator().Box(id).Text()) return false;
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
    return true;
}

// A text a user's edit left in a box (the calculator cuts what it inserted at the
// box's limit), or one of the box's own history (never cut); the caret stays
// where the edit put it unless the calculator changed the text.
void ForwardEdit(Calc::TCalculator& calc, Calc::ControlId id, const std::string& text, int caret, bool history) {
    if (history) {
        calc.ReplaceText(id, text);
    } else {
        calc.EditText(id, text);
    }
    if (calc.Box(id).Text() == text) calc.SetCaret(id, caret);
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
    if (hasFocus() && ForwardCaret(view_, id_, *this)) history_.CaretMoved();
}

void TNumberEdit::Edited(const QString& text) {
    // A paste, cut or Delete: the whole new text goes to the calculator.
    const int caret = cursorPosition();
    Record([&] { ForwardEdit(view_.Calculator(), id_, FromQt(text), caret, false); }, QString());
}

TFieldSnapshot TNumberEdit::Current() const {
    const Calc::TTextBox& box = view_.Calculator().Form1.Box(id_);
    return {box.Text(), box.Caret()};
}

void TNumberEdit::Record(const std::function<void()>& edit, const QString& typed) {
    const Calc::TTextBox& box = view_.Calculator().Form1.Box(id_);
    const TFieldSnapshot before = Current();
    const bool selection = box.SelectionLength() > 0;
    editing_ = true;
    view_.Forward(edit);
    editing_ = false;
    if (box.Text() == before.text) return;
    // Only a character inserted or backspaced where the caret stood joins the typing
    // before it; a text the filter or a reaction rewrote is a step of its own.
    bool plain = false;
    if (!typed.isEmpty() && !selection) {
        QString expected = ToQt(before.text);
        if (typed == QLatin1String("\b")) {
            if (before.caret > 0) expected.remove(before.caret - 1, 1);
        } else {
            expected.insert(before.caret, typed);
        }
        plain = ToQt(box.Text()) == expected;
    }
    history_.Edited(before, plain);
}

void TNumberEdit::Restore(const TFieldSnapshot& snapshot) {
    editing_ = true;
    view_.Forward([&] { ForwardEdit(view_.Calculator(), id_, snapshot.text, snapshot.caret, true); });
    editing_ = false;
}

void TNumberEdit::Undo() {
    TFieldSnapshot restore;
    if (history_.Undo(Current(), restore)) Restore(restore);
}

void TNumberEdit::Redo() {
    TFieldSnapshot restore;
    if (history_.Redo(Current(), restore)) Restore(restore);
}

void TNumberEdit::Show(const Calc::TTextBox& box) {
    if (!editing_ && FromQt(text()) != box.Text()) history_.Clear();
    MirrorTextBox(*this, box);
}

void TNumberEdit::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // Undo and Redo are the field's own; the line edit's history is always empty.
    for (QAction* action : menu->actions()) {
        const bool undo = action->objectName() == QLatin1String("edit-undo");
        if (!undo && action->objectName() != QLatin1String("edit-redo")) continue;
        action->disconnect(this);
        action->setEnabled(undo ? history_.CanUndo() : history_.CanRedo());
        connect(action, &QAction::triggered, this, [this, undo] { undo ? Undo() : Redo(); });
    }
    menu->exec(event->globalPos());
}

namespace {

// The character a typed key carries, a surrogate pair kept whole.
QString TypedCharacter(const QKeyEvent* event) {
    const QString text = event->text();
    return text.left(text.at(0).isHighSurrogate() ? 2 : 1);
}

// A typed key goes to the calculator as one character; false for keys the widget
// itself handles.
bool ForwardTypedKey(TQtView& view, Calc::ControlId id, QKeyEvent* event) {
    if (!IsTypedKey(event)) return false;
    const QString character = TypedCharacter(event);
    view.Forward([&] { view.Calculator().Type(id, FromQt(character)); });
    event->accept();
    return true;
}

}  // namespace

void TNumberEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Undo)) {
        Undo();
    } else if (event->matches(QKeySequence::Redo)) {
        Redo();
    } else if (IsTypedKey(event)) {
        Record([&] { ForwardTypedKey(view_, id_, event); }, TypedCharacter(event));
    } else {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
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
        view_.Forward([&] { ForwardEdit(view_.Calculator(), id_, FromQt(text), caret, false); });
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

QValidator::State TSpinBox::validate(QString&, int&) const { return QValidator::Acceptable; }

// The calculator brings the text into range itself, when the box loses the focus.
void TSpinBox::fixup(QString&) const {}

QAbstractSpinBox::StepEnabled TSpinBox::stepEnabled() const { return StepUpEnabled | StepDownEnabled; }

void TSpinBox::stepBy(int steps) {
    view_.Forward([&] { view_.Calculator().SetSpin(id_, StepBase() + steps); });
}

void TSpinBox::keyPressEvent(QKeyEvent* event) {
    // Esc closes the precision dialog wherever its focus is: it goes on to the dialog.
    if (id_ == Calc::ControlId::SetupSpinEdit1 && event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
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
