// SPDX-License-Identifier: GPL-3.0-or-later

#include "helpdialog.h"

#include "forms.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

namespace Vellicor {

namespace {

// The help text is wrapped by hand at this many characters a line; longer
// lines are left for the box to wrap.
constexpr qsizetype kWrapColumn = 77;

// Squeezed a few percent a face still reads as itself, better than a
// narrow face or a smaller size; further it starts to look pinched.
constexpr int kMinStretch = 94;

qreal widestWrappedLine(const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString &line : text.split(QLatin1StringView("\r\n"))) {
        if (line.size() <= kWrapColumn)
            widest = qMax(widest, metrics.horizontalAdvance(line.trimmed()));
    }
    return widest;
}

// The room for a line inside the box, beside its scroll bar.
qreal lineRoom(QPlainTextEdit *box)
{
    return box->width() - 2 * box->frameWidth() -
           box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                     box->verticalScrollBar()) -
           2 * box->document()->documentMargin() - box->cursorWidth();
}

} // namespace

QFont helpFont(const QString &text, qreal room, const QStringList &faces)
{
    QFont font = formFont();
    if (widestWrappedLine(text, font) <= room)
        return font;
    for (const QString &face : faces) {
        QFont candidate = font;
        candidate.setFamily(face);
        // Asked for a face that is not there, the font database substitutes another.
        if (QFontInfo(candidate).family() != face)
            continue;
        const qreal widest = widestWrappedLine(text, candidate);
        if (widest <= room)
            return candidate;
        const int stretch = int(100 * room / widest);
        if (stretch < kMinStretch)
            continue;
        candidate.setStretch(stretch);
        if (widestWrappedLine(text, candidate) <= room)
            return candidate;
    }
    while (font.pointSizeF() > 6 && widestWrappedLine(text, font) > room)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    return font;
}

QStringList helpFaces()
{
    return {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
            QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow")};
}

QString helpText()
{
    QFile file(QStringLiteral(":/vellicor/help.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

frm_Help::frm_Help(QWidget *parent)
    // A window of its own rather than a dialog, so that it has a taskbar entry.
    : QDialog(parent, fixedWindowFlags(Qt::Window))
{
    setObjectName(QStringLiteral("frm_Help"));
    setWindowTitle(QStringLiteral("Помощь..."));
    setFont(formFont());
    setFixedSize(442, 272);

    auto *txt_Help = new QPlainTextEdit(this);
    txt_Help->setObjectName(QStringLiteral("txt_Help"));
    txt_Help->setGeometry(0, 0, 441, 230);
    txt_Help->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txt_Help->setWordWrapMode(QTextOption::WordWrap);
    txt_Help->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt_Help->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txt_Help->setTabChangesFocus(true);
    txt_Help->setAccessibleName(QStringLiteral("Помощь"));
    // The box breaks a line once at CR LF, as at a lone LF.
    const QString text = helpText();
    txt_Help->setFont(helpFont(text, lineRoom(txt_Help), helpFaces()));
    txt_Help->setPlainText(text);

    addLine(this, QStringLiteral("Line1_1"), QRect(0, 235, 440, 1), QColor(128, 128, 128));
    addLine(this, QStringLiteral("Line1_0"), QRect(1, 236, 439, 2), Qt::white);

    auto *Command1 = new QPushButton(QStringLiteral("Ok"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(280, 242, 105, 25);
    Command1->setFont(formFont(true));
    Command1->setAccessibleName(QStringLiteral("Ok"));
    // An auto-default button would become the dialog's default; Enter in the
    // text box breaks a line, and presses the button only when it has the focus.
    Command1->setAutoDefault(false);
    pressOnEnter(Command1);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    setTabOrder(txt_Help, Command1);
    txt_Help->setFocus();
}

void frm_Help::keyPressEvent(QKeyEvent *event)
{
    // A QDialog closes on Esc by itself; this one does not.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace Vellicor
