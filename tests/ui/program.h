// SPDX-License-Identifier: GPL-3.0-or-later

// The main window on a data folder of its own, with a fixed seed.
#pragma once

#include "datafolder.h"
#include "mainwindow.h"
#include "uitest.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

// One template whose single-phrase slots always make the same 5-7-5 poem.
inline void writeFittingBase(const DataFolder &data)
{
    data.writeTemplates("1{A}/{B}/{C}.\r\n");
    data.writePhraseLines(QStringLiteral("A"), {QStringLiteral("Старый тихий пруд")});
    data.writePhraseLines(QStringLiteral("B"), {QStringLiteral("Лягушка прыгнула в пруд")});
    data.writePhraseLines(QStringLiteral("C"), {QStringLiteral("всплеск воды в тиши")});
}

// The poem that writeFittingBase makes, as the core returns it.
inline QString fittingPoem()
{
    return QStringLiteral("старый тихий пруд\r\nлягушка прыгнула в пруд\r\n"
                          "всплеск воды в тиши.\r\n");
}

class Program
{
public:
    DataFolder data;
    Vellicor::RandomSource random{42};
    std::unique_ptr<Vellicor::frm_Vellicor> window;
    ModalGuard guard;

    // Form_Load, then shown; false when either fails.
    bool start()
    {
        window = std::make_unique<Vellicor::frm_Vellicor>(data.path(), random);
        if (!window->Form_Load())
            return false;
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    template <typename T = QWidget> T *widget(const char *name) const
    {
        return child<T>(window.get(), name);
    }
    QAction *action(const char *name) const { return child<QAction>(window.get(), name); }
    QPlainTextEdit *txt_Res() const { return widget<QPlainTextEdit>("txt_Res"); }
    QString shown() const { return txt_Res()->toPlainText(); }

    void click(const char *button) const { widget<QPushButton>(button)->click(); }
    void trigger(const char *name) const { action(name)->trigger(); }

    // The numbers of the checked template entries.
    QList<int> checkedTemplates() const
    {
        QList<int> numbers;
        for (int n = 1; n <= 7; ++n) {
            if (action(qPrintable(QStringLiteral("mmi_EditTemplate%1").arg(n)))->isChecked())
                numbers << n;
        }
        return numbers;
    }
};
