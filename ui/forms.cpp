// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFrame>
#include <QKeyEvent>
#include <QPalette>

namespace Vellicor {

namespace {

// Holds the helpers that fixed-size windows share: font, window flags, coloured lines, Enter
// handling for buttons and a blocking message box. The functions keep no common state and can be
// called in any order. Lines and key filters are owned by the widget passed in, while the message
// box lives on the stack until it is answered.
class EnterPresses : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad's Enter arrives with KeypadModifier, so that bit is masked out; Ctrl+Enter
        // and the like pass through unhandled.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // The cast holds because pressOnEnter, which installs this filter, accepts only a
        // QAbstractButton.
        auto *button = static_cast<QAbstractButton *>(watched);
        // A held key presses once, not once for every repeat.
        if (!key->isAutoRepeat() && button->isEnabled())
            button->click();
        // Swallowed even when no click was made, so a repeat cannot go on to trigger the dialog's
        // default button.
        return true;
    }
};

} // namespace

QFont formFont(bool bold)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // A fractional size needs the F variant; at 96 dpi it gives 8.25 * 96 / 72 = 11 pixels.
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}

Qt::WindowFlags fixedWindowFlags(Qt::WindowType type)
{
    // CustomizeWindowHint drops the hints the platform would add by itself;
    // the window managers read the fixed size as "no maximize" as well.
    return type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
}

QFrame *addLine(QWidget *parent, const QString &objectName, const QRect &rect, const QColor &color)
{
    auto *line = new QFrame(parent);
    line->setObjectName(objectName);
    line->setGeometry(rect);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    // A child widget does not paint its Window colour by itself, so without this the line would be
    // invisible.
    line->setAutoFillBackground(true);
    return line;
}

void pressOnEnter(QAbstractButton *button)
{
    button->installEventFilter(new EnterPresses(button));
}

QMessageBox::StandardButton showMessage(QWidget *parent, QMessageBox::Icon icon,
                                        const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    // Markup in the text, such as <b>, is shown literally instead of being rendered.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace Vellicor
