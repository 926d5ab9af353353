/*
 * Builds the whole window in the constructor, with the controls below the menu bar as children of
 * one fixed-size client widget, so Qt frees them with the window. The first field is published
 * through typed, and a change of its text is passed on to the two fields of the lower row.
 */
#include "FloorWindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

TFloorWindow::TFloorWindow() {
    auto* client = new QWidget(this);
    client->setFixedSize(410, 378);
    setCentralWidget(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    for (const char* item : {"&Plane", "&Precision", "&Keypad", "E&xit"}) menuBar()->addAction(item);
    QLineEdit* edits[4];
    for (int i = 0; i < 4; ++i) {
        edits[i] = new QLineEdit(QStringLiteral("0"), client);
        edits[i]->setGeometry(8 + 216 * (i % 2), 32 + 120 * (i / 2), 177, 24);
        new QLabel(QStringLiteral("Label"), client);
    }
    typed = edits[0];
    // The calculator's field reaction reads the number and updates two keys; here
    // the change writes two other fields.
    QObject::connect(typed, &QLineEdit::textChanged, typed, [edits](const QString& text) {
        // The array of pointers is captured by value because it ends with the constructor. Neither
        // field written here has a reaction connected, so the change stops with them.
        edits[2]->setText(text);
        edits[3]->setText(QString::number(text.size()));
    });
    for (int i = 0; i < 2; ++i) new QGroupBox(QStringLiteral("Group"), client);
    for (int i = 0; i < 50; ++i) {
        auto* button = new QPushButton(QString::number(i), client);
        // Seven to a row; the remainder wraps after six rows, so i = 42 gives 150 % 150 = 0 and y
        // = 216 again.
        button->setGeometry(8 + 56 * (i % 7), 216 + 25 * (i / 7) % 150, 49, 25);
    }
    for (int i = 0; i < 2; ++i) new QCheckBox(QStringLiteral("box"), client);
    for (int i = 0; i < 6; ++i) new QRadioButton(QStringLiteral("radio"), client);
    new QSpinBox(client);
}
