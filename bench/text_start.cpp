// SPDX-License-Identifier: GPL-3.0-or-later

// For comparison only, no target: the bare window of bare_start with one
// word on it in the window's font, which shows what drawing any text at all
// costs a Qt program (fontconfig, FreeType, HarfBuzz, a font file).
#include "firstframe.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(352, 207);
    auto *label = new QLabel(QStringLiteral("Сгенерировать"), &window);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(8.25); // as the window's own font
    label->setFont(font);
    label->move(8, 8);
    Vellicor::FirstFrameProbe probe(&window);
    window.show();
    return app.exec();
}
