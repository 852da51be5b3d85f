// SPDX-License-Identifier: GPL-3.0-or-later

// The yardstick of the window-start benchmark: the window's widgets and
// nothing of the program. The same menu bar with its three menus and their
// entries, the poem box, the four buttons in their faces, the window icon,
// the fixed frame; but no data read, no composer, no translation, no
// connections. Started and timed the same way as window_start.
#include "firstframe.h"
#include "mainwindow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The system's general font at a fixed 8.25 points; a bold caller gets the same face and size with
// only the weight changed.
QFont windowFont(bool bold = false)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}

// The parent owns the button, so the pointer is not kept. A plain button inherits the font set on
// the parent; only a bold one gets a font of its own, which then overrides the inherited one.
void addButton(QWidget *parent, const QString &caption, const QRect &rect, bool bold = false)
{
    auto *button = new QPushButton(caption, parent);
    button->setGeometry(rect);
    button->setAutoDefault(false);
    if (bold)
        button->setFont(windowFont(true));
}

// The entries are owned by their menus and connected to nothing: they cost their creation and
// drawing, but choosing one has no effect beyond toggling a check mark.
void buildMenu(QMenuBar *bar)
{
    QMenu *file = bar->addMenu(QStringLiteral("Файл"));
    file->addAction(QStringLiteral("Сохранить"));
    file->addSeparator();
    file->addAction(QStringLiteral("Выход"));

    QMenu *edit = bar->addMenu(QStringLiteral("Правка"));
    QMenu *templates = edit->addMenu(QStringLiteral("Шаблон"));
    // Templates count from 1, and only the first starts checked. The captions come from the
    // program's own static function, so no program window has to be built for them.
    for (int n = 1; n <= Vellicor::kTemplateCount; ++n) {
        QAction *entry = templates->addAction(Vellicor::frm_Vellicor::templateCaption(n));
        entry->setCheckable(true);
        entry->setChecked(n == 1);
    }
    edit->addSeparator();
    QAction *checkSize = edit->addAction(QStringLiteral("Проверять размерность"));
    checkSize->setCheckable(true);
    checkSize->setChecked(true);

    QMenu *about = bar->addMenu(QStringLiteral("О программе"));
    about->addAction(QStringLiteral("Помощь"));
    about->addSeparator();
    about->addAction(QStringLiteral("О программе"));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/vellicor/vellicor.png")));

    // CustomizeWindowHint drops the default decorations, so only those listed here are asked for:
    // a title, a system menu and a close button, with no minimize or maximize.
    QMainWindow window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                    Qt::MSWindowsFixedSizeDialogHint);
    window.setWindowTitle(QStringLiteral("Vellicor (нерифмованые трёхстишья)"));
    auto *client = new QWidget(&window);
    client->setFixedSize(352, 207);
    client->setFont(windowFont());
    window.setCentralWidget(client);

    auto *poem = new QPlainTextEdit(client);
    // One pixel wider than the 352 of the client, which clips the last column. The box ends at
    // 177, three pixels above the buttons.
    poem->setGeometry(0, 0, 353, 177);
    poem->setReadOnly(true);
    poem->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    poem->setWordWrapMode(QTextOption::WordWrap);
    // Shown even while the box is empty, so the scroll bar is part of the first frame.
    poem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    poem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The four buttons stand edge to edge and fill the client's width: 120 + 88 + 80 + 64 = 352.
    addButton(client, QStringLiteral("Сгенерировать"), QRect(0, 180, 120, 25), true);
    addButton(client, QStringLiteral("Сохранить"), QRect(120, 180, 88, 25));
    addButton(client, QStringLiteral("Очистить"), QRect(208, 180, 80, 25));
    addButton(client, QStringLiteral("Выход"), QRect(288, 180, 64, 25));
    poem->setFocus();

    buildMenu(window.menuBar());
    // The window takes its size from its layout, the fixed client plus the menu bar, and cannot be
    // resized; hence no resize call here.
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Installed before show, so that the first paint event cannot be missed; the call it queues
    // then needs the event loop of exec to run.
    Vellicor::FirstFrameProbe probe(&window);
    window.show();
    return app.exec();
}
