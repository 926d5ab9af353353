// Access letters (Alt and a letter) of the menu items and controls, resolved by the
// program itself rather than by Qt's shortcut map: under a non-Latin layout Qt
// also matches the Latin letter of the same key, finds two controls and only moves
// the focus. Here the letter that the active layout types wins; the Latin letter of
// the same key counts only where no access letter matches the typed one.
#pragma once

#include <QChar>
#include <QObject>
#include <QString>
#include <optional>

namespace Ui {

class TQtView;

// The access letter of a caption ("&sin": s), in lower case; "&&" is a plain "&".
std::optional<QChar> AccessLetterOf(const QString& caption);

// An application-wide filter of the keys pressed with Alt in the view's windows.
class TAccessLetters : public QObject {
public:
    explicit TAccessLetters(TQtView& view);

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    TQtView& view_;
};

}  // namespace Ui
