// SPDX-License-Identifier: GPL-3.0-or-later

// What the three windows share: their font, their fixed frame, the etched
// separator lines, and message boxes that never guess at rich text.
#pragma once

#include <QFont>
#include <QMessageBox>
#include <QString>

class QAbstractButton;
class QFrame;
class QWidget;

namespace Vellicor {

// The system's sans font at 8.25 points, standing in for "MS Sans Serif".
QFont formFont(bool bold = false);

// A title and a close box, neither minimize nor maximize.
Qt::WindowFlags fixedWindowFlags(Qt::WindowType type);

// One line of an etched separator: a filled strip of the given colour.
QFrame *addLine(QWidget *parent, const QString &objectName, const QRect &rect, const QColor &color);

// Enter (Return or the keypad's) presses the button while it has the focus,
// as Space does, without making it a default button that takes Enter from
// the rest of its window.
void pressOnEnter(QAbstractButton *button);

// Modal to the whole application; the text is shown as plain text, since
// paths and phrases may hold "<". Returns the button pressed.
QMessageBox::StandardButton
showMessage(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

} // namespace Vellicor
