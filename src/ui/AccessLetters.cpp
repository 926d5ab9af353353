/*
 * Turns Alt and a letter into the press of a control before Qt's shortcut handling sees the key.
 * The filter meets one keystroke twice: it accepts the shortcut override to have the key delivered
 * as an ordinary press, then looks the target up again and forwards the press to the calculator.
 * Keys without a matching target pass through untouched.
 */
#include "ui/AccessLetters.h"

#include <QKeyEvent>
#include <QWidget>

#include "ui/KeyboardLayouts.h"
#include "ui/QtView.h"

namespace Ui {

std::optional<QChar> AccessLetterOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&')) continue;
        if (caption.at(i + 1) != QLatin1Char('&')) return caption.at(i + 1).toLower();
        // Steps over both characters of a pair, so "A&&B &C" yields c and not b.
        ++i;
    }
    return std::nullopt;
}

namespace {

// The character the key typed in the active layout, in lower case.
std::optional<QChar> TypedLetter(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isLetterOrNumber()) return text.at(0).toLower();
    const int key = event->key();
    // Used when the text is not one letter or digit. Qt's codes for keys such as F1 lie above
    // 0xFFFF and would be cut to a wrong character.
    if (key > 0 && key < 0x10000 && QChar(static_cast<char16_t>(key)).isLetterOrNumber())
        return QChar(static_cast<char16_t>(key)).toLower();
    return std::nullopt;
}

}  // namespace

TAccessLetters::TAccessLetters(TQtView& view) : QObject(nullptr), view_(view) {}

bool TAccessLetters::eventFilter(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    if (!(modifiers & Qt::AltModifier) || (modifiers & (Qt::ControlModifier | Qt::MetaModifier))) return false;
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (widget == nullptr || !view_.OwnsWindow(widget->window())) return false;

    std::optional<Calc::ControlId> target;
    if (const auto typed = TypedLetter(key)) target = view_.AccessLetterTarget(widget->window(), *typed);
    if (!target) {
        if (const auto latin = LatinLetterOfKey(key->nativeScanCode()))
            target = view_.AccessLetterTarget(widget->window(), *latin);
    }
    if (!target) return false;
    if (type == QEvent::ShortcutOverride) {
        // Taken here, the key skips Qt's shortcut map and comes back as a key press.
        event->accept();
        return true;
    }
    const Calc::ControlId control = *target;
    view_.Forward([&] { view_.Calculator().PressAccessLetter(control); });
    return true;
}

}  // namespace Ui
