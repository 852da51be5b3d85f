#include "forms.h"

#include <QFontDatabase>
#include <QFrame>
#include <QPalette>

namespace Vellicor {

QFont formFont(bool bold)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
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
    line->setAutoFillBackground(true);
    return line;
}

QMessageBox::StandardButton showMessage(QWidget *parent, QMessageBox::Icon icon,
                                        const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace Vellicor
