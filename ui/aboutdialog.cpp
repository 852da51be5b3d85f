// SPDX-License-Identifier: GPL-3.0-or-later

#include "aboutdialog.h"

#include "forms.h"

#include <QLabel>
#include <QPushButton>

namespace Vellicor {

namespace {

// Builds the whole dialog in its constructor, placing labels, picture, separator and button at
// fixed pixel positions with no layout manager. Each control is a child of the dialog, so Qt
// deletes it along with the window and no member pointers are kept. Controls carry an objectName
// by which they can be found later, and the labels made here repeat their text as accessible name.
QLabel *addLabel(QWidget *parent, const QString &name, const QString &text, const QRect &rect)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(rect);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAccessibleName(text);
    return label;
}

// Changes only the WindowText role on a copy of the palette, then sets it back, so the label's
// other colours still follow the theme.
void makeBlack(QLabel *label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
}

} // namespace

frm_About::frm_About(QWidget *parent) : QDialog(parent, fixedWindowFlags(Qt::Dialog))
{
    setObjectName(QStringLiteral("frm_About"));
    setWindowTitle(QStringLiteral("О программе..."));
    // Set on the dialog so that the children inherit it; lblTitle overrides it below.
    setFont(formFont());
    // Pins minimum and maximum size, so a new size must be entered here and in setGeometry alike.
    setFixedSize(382, 231);
    // Not centred: its client area always starts at 156, 129 on the screen.
    setGeometry(156, 129, 382, 231);

    auto *picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(QPixmap(QStringLiteral(":/vellicor/vellicor.png")));
    picIcon->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picIcon->setLineWidth(2);
    picIcon->setAlignment(Qt::AlignCenter);
    picIcon->setGeometry(16, 16, 122, 102);
    picIcon->setAccessibleName(QStringLiteral("Ветка, птица и луна"));

    QLabel *lblTitle = addLabel(this, QStringLiteral("lblTitle"), QStringLiteral("VellicorProject"),
                                QRect(142, 40, 259, 32));
    lblTitle->setFont(formFont(true));
    makeBlack(lblTitle);
    addLabel(this, QStringLiteral("lblVersion"),
             QStringLiteral("Версия ") + QLatin1StringView(VELLICOR_VERSION),
             QRect(142, 76, 259, 15));
    QLabel *lblDescription =
        addLabel(this, QStringLiteral("lblDescription"),
                 QStringLiteral("Vellicor (нерифмованные трёхстишья). Написана участниками проекта "
                                "Vellicor."),
                 QRect(14, 131, 259, 46));
    // Without wrapping, the sentence would stay on one line and be cut off at 259 pixels.
    lblDescription->setWordWrap(true);
    makeBlack(lblDescription);

    // An etched separator: gray over white, a pixel lower.
    addLine(this, QStringLiteral("Line1_1"), QRect(6, 179, 371, 1), QColor(128, 128, 128));
    // Gray fills row 179 from x 6 to 376, white fills rows 180 and 181 from x 7 to 376, so they
    // never overlap.
    addLine(this, QStringLiteral("Line1_0"), QRect(7, 180, 370, 2), Qt::white);

    auto *cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(283, 191, 84, 23);
    cmdOK->setAccessibleName(QStringLiteral("OK"));
    // Enter clicks the default button; Esc rejects the dialog, which closes it too.
    cmdOK->setDefault(true);
    cmdOK->setFocus();
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace Vellicor
