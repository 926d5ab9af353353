// The two input widgets whose typing the calculator's filters decide: the number
// field and the spin box. Typed characters go to the calculator before anything is
// inserted; editing commands (clipboard, undo, Delete) work as in any line edit and
// reach the calculator as text changes.
#pragma once

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <functional>

#include "calc/Controls.h"
#include "calc/TextBox.h"
#include "ui/EditHistory.h"

namespace Ui {

class TQtView;

// True for a key that types a character (Backspace, Enter and Esc included), false
// for navigation keys and the editing shortcuts.
bool IsTypedKey(const QKeyEvent* event);

// Shows a text box of the calculator in a line edit (its signals are the caller's).
void MirrorTextBox(QLineEdit& edit, const Calc::TTextBox& box);

class TNumberEdit : public QLineEdit {
public:
    TNumberEdit(TQtView& view, Calc::ControlId id, QWidget* parent);
    Calc::ControlId Id() const { return id_; }
    // Shows the calculator's text, caret and selection (the caller blocks the signals).
    void Show(const Calc::TTextBox& box);
    // Ctrl+Z and Ctrl+Y, and the context menu's Undo and Redo.
    void Undo();
    void Redo();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Edited(const QString& text);
    void CaretMoved();
    TFieldSnapshot Current() const;
    // Runs a user's edit (a typed character, or none for a command) and records
    // what it replaced.
    void Record(const std::function<void()>& edit, const QString& typed);
    void Restore(const TFieldSnapshot& snapshot);

    TQtView& view_;
    Calc::ControlId id_;
    TEditHistory history_;
    bool editing_ = false;  // a write now is this field's own edit, not the program's
};

class TSpinBox : public QAbstractSpinBox {
public:
    TSpinBox(TQtView& view, Calc::ControlId id, QWidget* parent);
    Calc::ControlId Id() const { return id_; }
    // Shows the calculator's text, caret and selection.
    void Show(const Calc::TTextBox& box);
    QString ShownText() const;
    QLineEdit* Edit() const { return lineEdit(); }
    // The value the arrows step from: the calculator's reading of the text.
    int StepBase() const;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    StepEnabled stepEnabled() const override;

private:
    TQtView& view_;
    Calc::ControlId id_;
};

}  // namespace Ui
