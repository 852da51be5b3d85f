// SPDX-License-Identifier: GPL-3.0-or-later

#include "composer.h"
#include "layout.h"
#include "program.h"
#include "startup.h"

#include <QAccessible>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>

using Vellicor::frm_Vellicor;

namespace {

// How txt_Res shows a text: one line break for every CR LF.
QString asShown(QString text)
{
    // Expected poems are written with CR LF, but QPlainTextEdit::toPlainText() gives a single \n
    // for each break, so a direct comparison would fail. A poem of three lines keeps its last
    // break: it ends in \n here, not in the last word. The parameter is a copy, so the caller's
    // text is untouched.
    return text.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
}

// The menu as lines: indentation, objectName, caption, check state.
void describeMenu(const QList<QAction *> &actions, int depth, QStringList *lines)
{
    // The tree is written depth first: an entry's submenu follows it directly, two spaces deeper
    // per level. A template entry sits at depth 2, below mmi_Edit and mmi_EditTemplate, and so
    // starts with four spaces in the expected list.
    for (QAction *action : actions) {
        QString line = QString(depth * 2, u' ') + action->objectName() + u' ';
        line += action->isSeparator() ? QStringLiteral("-") : action->text();
        // An entry that cannot be checked gets no mark at all, so the resulting lines also show
        // which entries are checkable, not just which are checked.
        if (action->isCheckable())
            line += action->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
        lines->append(line);
        if (action->menu())
            describeMenu(action->menu()->actions(), depth + 1, lines);
    }
}

// Gives every template one slot of its own and that slot one word, so the word shown after a run
// tells which template built it. For n = 4 the line is 4{T4} and the phrase list T4 holds just
// четыре. None of these makes a 5-7-5 poem, so tests that generate from them first turn
// mmi_CheckSize off.
void writeSevenTemplates(const DataFolder &data)
{
    const QStringList words = {
        QStringLiteral("один"),   QStringLiteral("два"),  QStringLiteral("три"),
        QStringLiteral("четыре"), QStringLiteral("пять"), QStringLiteral("шесть"),
        QStringLiteral("семь"),
    };
    QByteArray templates;
    for (int n = 1; n <= 7; ++n) {
        templates += QByteArray::number(n) + "{T" + QByteArray::number(n) + "}\r\n";
        // Template numbers start at 1 and list indexes at 0, hence n - 1: T1 gets words[0], T7
        // gets words[6].
        data.writePhraseLines(QStringLiteral("T%1").arg(n), {words[n - 1]});
    }
    data.writeTemplates(templates);
}

} // namespace

// Drives the real window through its widgets and reads back what it shows. Qt Test runs the
// private slots in the order they are declared, each fed by its _data partner if it has one. In a
// full run startUp comes first, so what it sets on the one application object still holds in the
// tests after it; window and data folder are made anew in each test.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The one test here that gets its window from loadMainWindow; the others construct
    // frm_Vellicor and call Form_Load, directly or through Program::start.
    void startUp()
    {
        // What main() does before the window: a mistyped resource would go unseen otherwise.
        Vellicor::setUpApplication(*qApp);
        QCOMPARE(QApplication::applicationName(), QStringLiteral("Vellicor"));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.vellicor.Vellicor"));
        QVERIFY(!QApplication::windowIcon().isNull());
        // isNull() on the icon alone is not enough: a QIcon made from a file name that leads
        // nowhere is not null, it just yields no pixmap. Asking for a real size makes it load the
        // image.
        QVERIFY(!QApplication::windowIcon().pixmap(32, 32).isNull());

        DataFolder data;
        writeFittingBase(data);
        Vellicor::RandomSource random(1);
        const std::unique_ptr<frm_Vellicor> window = Vellicor::loadMainWindow(data.path(), random);
        QVERIFY(window);
        // The file line is 1{A}/{B}/{C}. and its leading 1 is the template's number, so
        // templateText() must come back without it. It also shows that template 1 is loaded at
        // start without any choice being made.
        QCOMPARE(window->templateText(), QStringLiteral("{A}/{B}/{C}."));
    }

    void window()
    {
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        frm_Vellicor *w = program.window.get();
        QCOMPARE(w->objectName(), QStringLiteral("frm_Vellicor"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Vellicor (нерифмованые трёхстишья)"));
        // Single bits are tested rather than the whole value, since a window carries other flags
        // as well, its type among them.
        const Qt::WindowFlags flags = w->windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);

        // The client area below the menu bar is 352 x 207, and the window
        // cannot be made any other size.
        const int menuHeight = w->menuBar()->height();
        // The bar's height depends on style and font, so it is measured and not written down. A
        // zero height would let the sums below pass with no menu bar laid out. With a height of
        // 22, say, the central widget starts at y = 22 and the window is 352 x 229.
        QVERIFY(menuHeight > 0);
        QCOMPARE(w->centralWidget()->geometry(), QRect(0, menuHeight, 352, 207));
        QCOMPARE(w->size(), QSize(352, menuHeight + 207));
        // Equal minimum and maximum sizes are what fix the window's size; both are compared with
        // the actual size, so a limit that differs from what is shown fails too.
        QCOMPARE(w->minimumSize(), w->size());
        QCOMPARE(w->maximumSize(), w->size());
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        // For the buttons this is both the visible text and the accessible name. The poem box
        // shows no caption, so for txt_Res it is the accessible name alone.
        QTest::addColumn<QString>("caption");
        // One pixel wider than the 352 of the client area: QRect::right() is left + width - 1,
        // here 0 + 353 - 1 = 352, which is the value outputBox expects. The box ends at y = 177,
        // three pixels above the buttons.
        QTest::newRow("txt_Res") << QStringLiteral("txt_Res") << QRect(0, 0, 353, 177)
                                 << QStringLiteral("Хокку");
        // The four buttons fill the row without gaps: 0 + 120 = 120, 120 + 88 = 208, 208 + 80 =
        // 288 and 288 + 64 = 352. Changing one width means moving every button to its right.
        QTest::newRow("btn_Generate") << QStringLiteral("btn_Generate") << QRect(0, 180, 120, 25)
                                      << QStringLiteral("Сгенерировать");
        QTest::newRow("btn_Save") << QStringLiteral("btn_Save") << QRect(120, 180, 88, 25)
                                  << QStringLiteral("Сохранить");
        QTest::newRow("btn_Clear")
            << QStringLiteral("btn_Clear") << QRect(208, 180, 80, 25) << QStringLiteral("Очистить");
        QTest::newRow("btn_Exit") << QStringLiteral("btn_Exit") << QRect(288, 180, 64, 25)
                                  << QStringLiteral("Выход");
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        auto *control = program.window->centralWidget()->findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
        // The size is a fraction of a point, so pointSizeF() is needed; pointSize() returns an
        // integer and could not tell 8.25 from 8.
        QCOMPARE(control->font().pointSizeF(), 8.25);
        // The expected value is itself a comparison: true in the btn_Generate row, false in the
        // other four, so a second bold control fails as well.
        QCOMPARE(control->font().bold(), name == QStringLiteral("btn_Generate"));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), caption);
        // The cast yields null for the text box, so its row ends here and the button properties
        // are checked in the other four rows.
        if (auto *button = qobject_cast<QPushButton *>(control)) {
            QCOMPARE(button->text(), caption);
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
        }
    }

    void outputBox()
    {
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        QPlainTextEdit *txt_Res = program.txt_Res();
        QVERIFY(txt_Res->isReadOnly());
        QCOMPARE(txt_Res->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(txt_Res->wordWrapMode(), QTextOption::WordWrap);
        QCOMPARE(txt_Res->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // isVisible() is true only when the window itself is on screen, which start() has waited
        // for. The box is still empty here, so the bar is there without any text to scroll.
        QVERIFY(txt_Res->verticalScrollBar()->isVisible());
        QCOMPARE(program.shown(), QString());
        // Its right edge lies one pixel beyond the client area.
        QCOMPARE(txt_Res->geometry().right(), program.window->centralWidget()->width());
    }

    // The menu shows the captions built into the window, the poems come from
    // the file: the shipped Templates.txt must hold the same texts.
    void menuMatchesShippedTemplates_data()
    {
        // One row per template number, so a caption that differs is reported under its own number
        // and the rest are still checked.
        QTest::addColumn<int>("n");
        for (int n = 1; n <= Vellicor::kTemplateCount; ++n)
            QTest::addRow("template %d", n) << n;
    }
    void menuMatchesShippedTemplates()
    {
        QFETCH(int, n);
        Program program;
        // The window's own folder holds just template 1, with the text {A}/{B}/{C}., so a menu
        // caption taken from that file could not match. The shipped file is read separately below,
        // without the window.
        writeFittingBase(program.data);
        QVERIFY(program.start());
        const Vellicor::FoundTemplate shipped =
            Vellicor::loadTemplate(QStringLiteral(VELLICOR_SHIPPED_DATA), n);
        // error and found answer different questions: the file may be read without trouble and
        // still have no line with number n. Both must hold before text means anything.
        QVERIFY2(!shipped.error.isSet(), qPrintable(shipped.error.message()));
        QVERIFY(shipped.found);
        QCOMPARE(program.action(qPrintable(QStringLiteral("mmi_EditTemplate%1").arg(n)))->text(),
                 shipped.text);
    }

    void menu()
    {
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        QStringList lines;
        describeMenu(program.window->menuBar()->actions(), 0, &lines);
        // The whole tree is compared in one go, so a missing, extra or moved entry fails along
        // with a changed caption. Two entries start checked, template 1 and mmi_CheckSize; other
        // tests rely on that, since one trigger of mmi_CheckSize is how they turn the meter check
        // off.
        const QStringList expected = {
            QStringLiteral("mmi_File Файл"),
            QStringLiteral("  mmi_FileSave Сохранить"),
            QStringLiteral("  mmi_FileLine1 -"),
            QStringLiteral("  mmi_FileExit Выход"),
            QStringLiteral("mmi_Edit Правка"),
            QStringLiteral("  mmi_EditTemplate Шаблон"),
            QStringLiteral("    mmi_EditTemplate1 {SDELAL} {KAK}/{ON}/{GDE}. [x]"),
            QStringLiteral("    mmi_EditTemplate2 {KAK} {DELAUT}/{KAKIE} {ONI}/{GDE}. [ ]"),
            QStringLiteral("    mmi_EditTemplate3 {ON}/{KAK} {DELAET}/{GDE}. [ ]"),
            QStringLiteral("    mmi_EditTemplate4 {KAK} {SDELALA}/{GDE}/{KAKAYA} {ONA}. [ ]"),
            QStringLiteral("    mmi_EditTemplate5 {KAK} {DELAET}/{GDE}/{KAKAYA} {ONA}. [ ]"),
            QStringLiteral("    mmi_EditTemplate6 {KAK} {DELAUT}/{GDE}/{KAKIE} {ONI}. [ ]"),
            QStringLiteral("    mmi_EditTemplate7 {SDELALI} {KAK}/{ONI}./{KAKOI} {ON}. [ ]"),
            QStringLiteral("  mmi_EditLine2 -"),
            QStringLiteral("  mmi_CheckSize Проверять размерность [x]"),
            QStringLiteral("mmi_About О программе"),
            QStringLiteral("  mmi_AboutHelp Помощь"),
            QStringLiteral("  mmi_AboutLine1 -"),
            QStringLiteral("  mmi_AboutApp О программе"),
        };
        QCOMPARE(lines, expected);

        // No shortcuts, no access keys, and each entry's caption is its name
        // for a screen reader.
        QList<QMenu *> menus;
        // Each of these names belongs both to a QMenu and to the action that opens it, as the list
        // above shows for the actions. The type asked for picks the object: QMenu here, QAction in
        // the last check of this test.
        for (const char *name : {"mmi_File", "mmi_Edit", "mmi_EditTemplate", "mmi_About"})
            menus << program.widget<QMenu>(name);
        for (QMenu *menu : menus) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(menu);
            // Separators count as accessible children too. This equality is what lets the loop use
            // the same index i for the action and for its accessible child.
            QCOMPARE(accessible->childCount(), menu->actions().size());
            for (int i = 0; i < menu->actions().size(); ++i) {
                QAction *action = menu->actions().at(i);
                QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->objectName()));
                // In a Qt caption a single & makes the letter after it an access key, so its
                // absence means that no entry has one.
                QVERIFY2(!action->text().contains(u'&'), qPrintable(action->objectName()));
                if (!action->isSeparator()) {
                    QCOMPARE(accessible->child(i)->text(QAccessible::Name), action->text());
                }
            }
        }
        // The loop above sees the entries inside the four menus, not the captions in the menu bar
        // itself; mmi_File stands for those here.
        QVERIFY(QKeySequence::mnemonic(program.action("mmi_File")->text()).isEmpty());
    }

    void focusAndTabOrder()
    {
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        frm_Vellicor *w = program.window.get();
        QCOMPARE(w->focusWidget(), program.txt_Res());
        QStringList order;
        // The name is noted before Tab is pressed, and the key goes to whichever widget has the
        // focus at that moment. Five rounds cover the five controls, and the fifth Tab must bring
        // the focus back to the start, which the last comparison checks. The read-only box has to
        // let Tab through instead of keeping it.
        for (int i = 0; i < 5; ++i) {
            QWidget *focus = w->focusWidget();
            order << focus->objectName();
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        // Not the order on screen: btn_Clear comes right after the poem box although it is the
        // third button from the left.
        QCOMPARE(order, (QStringList{QStringLiteral("txt_Res"), QStringLiteral("btn_Clear"),
                                     QStringLiteral("btn_Generate"), QStringLiteral("btn_Save"),
                                     QStringLiteral("btn_Exit")}));
        QCOMPARE(w->focusWidget(), program.txt_Res());
    }

    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        // Four buttons times two keys make eight rows, with names such as "btn_Save, keypad
        // Enter".
        for (const char *button : {"btn_Generate", "btn_Save", "btn_Clear", "btn_Exit"}) {
            QTest::addRow("%s, Return", button)
                << QString::fromLatin1(button) << int(Qt::Key_Return);
            QTest::addRow("%s, keypad Enter", button)
                << QString::fromLatin1(button) << int(Qt::Key_Enter);
        }
    }
    void enterPressesTheFocusedButton()
    {
        // As Space does; no button is the window's default, though (below).
        QFETCH(QString, button);
        QFETCH(int, key);
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        // The Clear row needs a poem to remove, and the Save row one that must survive the
        // cancelled prompt. The Generate row starts from an empty box instead, so that a poem in
        // it can come only from the key press.
        if (button != QStringLiteral("btn_Generate"))
            program.click("btn_Generate");
        auto *focused = program.widget<QPushButton>(qPrintable(button));
        focused->setFocus();
        // A real keypad Enter arrives with KeypadModifier set. It must still count as a plain
        // Enter, unlike the Ctrl+Enter tried in enterElsewhereClicksNoButton.
        const auto modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;

        // In the rows other than Save the script stays without steps, as no dialog is expected
        // there. The Save row cancels the name prompt: that it opened proves the press, and no
        // file is written.
        ModalScript script;
        if (button == QStringLiteral("btn_Save"))
            script.then(cancel());
        // Leaving the program ends the event loop, and an exit asked for before exec() runs has no
        // effect. The key press is therefore queued with a zero timer and delivered once the loop
        // is running.
        if (button == QStringLiteral("btn_Exit")) {
            QTimer::singleShot(0, focused,
                               [&] { QTest::keyClick(focused, Qt::Key(key), modifiers); });
            // Only a fault lets this fire; the test then fails instead of hanging.
            QTimer guard;
            guard.setSingleShot(true);
            connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
            guard.start(60000);
            // exec() returns the code passed to exit: 0 for a normal end, 99 if the guard's 60 000
            // ms, one minute, ran out first.
            QCOMPARE(QCoreApplication::exec(), 0);
        } else {
            QTest::keyClick(focused, Qt::Key(key), modifiers);
        }
        VERIFY_SCRIPT(script);
        if (button == QStringLiteral("btn_Generate") || button == QStringLiteral("btn_Save"))
            QCOMPARE(program.shown(), asShown(fittingPoem()));
        if (button == QStringLiteral("btn_Save"))
            QCOMPARE(script.seen().first().className, QStringLiteral("QInputDialog"));
        if (button == QStringLiteral("btn_Clear"))
            QCOMPARE(program.shown(), QString());
    }

    void enterElsewhereClicksNoButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    void enterElsewhereClicksNoButton()
    {
        // No button is the window's default: Enter in the poem box, or with
        // a modifier on a button, does nothing.
        QFETCH(int, key);
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        ModalScript script;
        QTest::keyClick(program.txt_Res(), Qt::Key(key));
        auto *btn_Generate = program.widget<QPushButton>("btn_Generate");
        btn_Generate->setFocus();
        // The press goes to the very button that would fill the box, so a box that stays empty
        // shows that Enter with Ctrl is not taken as a click.
        QTest::keyClick(btn_Generate, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(program.shown(), QString());
        for (auto *button : program.window->findChildren<QPushButton *>()) {
            QVERIFY2(!button->isDefault(), qPrintable(button->objectName()));
            QVERIFY2(!button->autoDefault(), qPrintable(button->objectName()));
        }
        VERIFY_SCRIPT(script);
    }

    void generate()
    {
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        ModalScript script;
        // Each slot has a single phrase, so the poem is the same whatever the random numbers are,
        // and it fits the meter at once. No question may interrupt the run.
        program.click("btn_Generate");
        QCOMPARE(program.shown(), asShown(fittingPoem()));
        // A second run replaces the poem rather than adding to it.
        program.click("btn_Generate");
        QCOMPARE(program.shown(), asShown(fittingPoem()));
        VERIFY_SCRIPT(script);
    }

    void generate_meterOff()
    {
        // With the switch off the first candidate is shown, however it scans.
        Program program;
        program.data.writeTemplates("1{A}\r\n");
        program.data.writePhraseLines(QStringLiteral("A"), {QStringLiteral("Луна")});
        QVERIFY(program.start());
        QAction *mmi_CheckSize = program.action("mmi_CheckSize");
        ModalScript script;
        // The entry starts checked, so one trigger turns it off. It is a plain toggle: the second
        // trigger below turns it on again, and neither opens a dialog.
        program.trigger("mmi_CheckSize");
        QVERIFY(!mmi_CheckSize->isChecked());
        program.click("btn_Generate");
        // The phrase file says Луна; the run returns it in lower case and ends it with a line
        // break.
        QCOMPARE(program.shown(), QStringLiteral("луна\n"));
        program.trigger("mmi_CheckSize");
        QVERIFY(mmi_CheckSize->isChecked());
        VERIFY_SCRIPT(script);
    }

    void question()
    {
        // A template that can never fit: the question comes after every 1001
        // candidates; Yes goes on, No leaves the shown text as it was.
        Program program;
        program.data.writeTemplates("1{A}\r\n");
        program.data.writePhraseLines(QStringLiteral("A"), {QStringLiteral("луна")});
        QVERIFY(program.start());
        // With the check on, a single word never fits and the run would end in the question. The
        // check is off for one run to get a text into the box, then on again so that there is
        // something for No to leave alone.
        program.trigger("mmi_CheckSize");
        program.click("btn_Generate");
        program.trigger("mmi_CheckSize");
        QCOMPARE(program.shown(), QStringLiteral("луна\n"));

        // Yes after the first 1001 candidates starts another 1001, and No after those ends the
        // run: two boxes, 2002 candidates.
        ModalScript script{press(QMessageBox::Yes), press(QMessageBox::No)};
        program.click("btn_Generate");
        VERIFY_SCRIPT(script);
        QCOMPARE(program.shown(), QStringLiteral("луна\n"));
        QCOMPARE(script.seen().size(), 2);
        const SeenModal &box = script.seen().first();
        QCOMPARE(box.title, QStringLiteral("Генерация"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.defaultButton, QMessageBox::Yes);
        QCOMPARE(box.modality, Qt::ApplicationModal);
        QCOMPARE(box.text.split(u'\n'),
                 (QStringList{
                     QStringLiteral("Генерация займёт некоторое время."),
                     QStringLiteral("Возможные причины: не соответствие размерности"),
                     QStringLiteral("Возможные решения: смените шаблон и/или редактируйте базу"),
                     QStringLiteral("Продолжить генерацию?"),
                 }));
    }

    void question_enterOnNo()
    {
        // Enter presses the focused No, not the default Yes.
        Program program;
        program.data.writeTemplates("1{A}\r\n");
        program.data.writePhraseLines(QStringLiteral("A"), {QStringLiteral("луна")});
        QVERIFY(program.start());
        // Return is sent to the widget that has the focus, as a keyboard would, and not to the box
        // as a whole. The focus has to be moved to No first, because Yes is the default button.
        ModalScript script{[](QWidget *modal) {
            auto *box = static_cast<QMessageBox *>(modal);
            box->button(QMessageBox::No)->setFocus();
            QTest::keyClick(box->focusWidget(), Qt::Key_Return);
        }};
        program.click("btn_Generate");
        VERIFY_SCRIPT(script);
        // Had Enter meant Yes, the run would have gone on and asked again after 1001 more
        // candidates. One box shows that No was pressed.
        QCOMPARE(script.seen().size(), 1);
        QCOMPARE(program.shown(), QString());
    }

    void generate_fails_data()
    {
        // removed is what the test deletes, named is the file the message has to mention. They
        // differ in the DBFiles row: the template's first slot is {A}, so with the whole folder
        // gone A.txt is the first file missed, and the reason speaks of the folder.
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("reason");
        QTest::newRow("phrase file")
            << QStringLiteral("DBFiles/B.txt") << QStringLiteral("DBFiles/B.txt")
            << QStringLiteral("файл не найден");
        QTest::newRow("DBFiles") << QStringLiteral("DBFiles") << QStringLiteral("DBFiles/A.txt")
                                 << QStringLiteral("папка не найдена");
    }
    void generate_fails()
    {
        QFETCH(QString, removed);
        QFETCH(QString, named);
        QFETCH(QString, reason);
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        program.click("btn_Generate");
        const QString poem = program.shown();

        const QString path = program.data.filePath(removed);
        // QFile::remove() does not delete folders, so a folder goes with its contents through
        // removeRecursively().
        QVERIFY(QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path));
        ModalScript script{press(QMessageBox::Ok)};
        // The first run succeeded before anything was deleted, so this one fails only if the
        // phrase files are read again on each run. The earlier poem must still be shown
        // afterwards.
        program.click("btn_Generate");
        VERIFY_SCRIPT(script);
        const SeenModal &box = script.seen().first();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY2(box.text.contains(QDir::toNativeSeparators(program.data.filePath(named))),
                 qPrintable(box.text));
        QVERIFY2(box.text.contains(reason), qPrintable(box.text));
        QCOMPARE(program.shown(), poem);
        QCOMPARE(program.checkedTemplates(), QList<int>{1});
    }

    void load_fails_data()
    {
        // false leaves the folder without any Templates.txt, true puts a folder of that name where
        // the file should be.
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << false << QStringLiteral("файл не найден");
        QTest::newRow("a folder in its place") << true << QStringLiteral("стоит папка");
    }
    void load_fails()
    {
        QFETCH(bool, folder);
        QFETCH(QString, reason);
        DataFolder data;
        if (folder)
            QVERIFY(QDir(data.path()).mkdir(QStringLiteral("Templates.txt")));
        Vellicor::RandomSource random(1);
        frm_Vellicor w(data.path(), random);
        ModalScript script{press(QMessageBox::Ok)};
        // Form_Load shows the message itself, and the box has been answered by the time it returns
        // false. Program::start relies on that result and does not show the window then.
        QVERIFY(!w.Form_Load());
        VERIFY_SCRIPT(script);
        const SeenModal &box = script.seen().first();
        QCOMPARE(box.icon, QMessageBox::Critical);
        const QString path =
            QDir::toNativeSeparators(data.filePath(QStringLiteral("Templates.txt")));
        QVERIFY2(box.text.contains(path), qPrintable(box.text));
        QVERIFY2(box.text.contains(reason), qPrintable(box.text));
    }

    void load_withoutTemplateOne()
    {
        // No line 1 is no error: the template stays empty, and a run makes
        // a lone line break, shown as an empty line.
        Program program;
        program.data.writeTemplates("2{A}\r\n");
        QVERIFY(program.start());
        QCOMPARE(program.window->templateNo(), 1);
        QCOMPARE(program.window->templateText(), QString());
        // An empty template never fits the meter, so with the check on the run would ask its
        // question instead of showing a result.
        program.trigger("mmi_CheckSize");
        ModalScript script;
        program.click("btn_Generate");
        // toPlainText() is not needed to tell the cases apart: an empty document has one block,
        // and a lone line break splits it into two.
        QCOMPARE(program.txt_Res()->document()->blockCount(), 2);
        VERIFY_SCRIPT(script);
    }

    void chooseTemplate_data()
    {
        QTest::addColumn<QList<int>>("choices");
        QTest::newRow("4 then 6") << QList<int>{4, 6};
        QTest::newRow("7") << QList<int>{7};
        // Triggering a checkable action toggles it, so choosing the entry that is already checked
        // could clear its mark. This row and "3 twice" ask that it stays checked.
        QTest::newRow("1 again") << QList<int>{1};
        QTest::newRow("3 twice") << QList<int>{3, 3};
        QTest::newRow("all, back to 2") << QList<int>{1, 2, 3, 4, 5, 6, 7, 2};
    }
    void chooseTemplate()
    {
        QFETCH(QList<int>, choices);
        Program program;
        writeSevenTemplates(program.data);
        QVERIFY(program.start());
        program.trigger("mmi_CheckSize"); // one candidate shows which template built it
        program.click("btn_Generate");
        QCOMPARE(program.shown(), QStringLiteral("один\n"));
        ModalScript script;
        for (int n : choices)
            program.trigger(qPrintable(QStringLiteral("mmi_EditTemplate%1").arg(n)));
        const int last = choices.last();
        QCOMPARE(program.checkedTemplates(), QList<int>{last});
        QCOMPARE(program.window->templateNo(), last);
        // Choosing leaves the poem shown; the next run builds from the choice.
        QCOMPARE(program.shown(), QStringLiteral("один\n"));
        program.click("btn_Generate");
        const QStringList words = {
            QStringLiteral("один"),   QStringLiteral("два"),  QStringLiteral("три"),
            QStringLiteral("четыре"), QStringLiteral("пять"), QStringLiteral("шесть"),
            QStringLiteral("семь"),
        };
        // For "4 then 6", last is 6 and words[5] is шесть: the last choice counts, whatever was
        // chosen before it.
        QCOMPARE(program.shown(), words[last - 1] + u'\n');
        VERIFY_SCRIPT(script);
    }

    void chooseTemplate_rereadsFile()
    {
        Program program;
        writeSevenTemplates(program.data);
        QVERIFY(program.start());
        // Template 1 is already in use with the text {T1}. Choosing it again must read the changed
        // file and give {T2}, so the loaded text is not kept just because the number is the same.
        program.data.writeTemplates("1{T2}\r\n");
        program.trigger("mmi_EditTemplate1");
        QCOMPARE(program.checkedTemplates(), QList<int>{1});
        QCOMPARE(program.window->templateText(), QStringLiteral("{T2}"));
    }

    void chooseTemplate_numberMissing()
    {
        // The mark and TemplateNo move; the template text stays.
        Program program;
        program.data.writeTemplates("1{A}\r\n2{B}\r\n");
        QVERIFY(program.start());
        ModalScript script;
        // Template 2 is chosen first so that the text in use differs from the one loaded at start.
        // {B} after the choice of 5, which has no line in the file, is then clearly the last text
        // loaded and not template 1's.
        program.trigger("mmi_EditTemplate2");
        program.trigger("mmi_EditTemplate5");
        QCOMPARE(program.checkedTemplates(), QList<int>{5});
        QCOMPARE(program.window->templateNo(), 5);
        QCOMPARE(program.window->templateText(), QStringLiteral("{B}"));
        VERIFY_SCRIPT(script);
    }

    void chooseTemplate_fileGone()
    {
        // The choice does not happen: marks, TemplateNo and text stay, the
        // shown poem too; once the file is back, choosing works again.
        Program program;
        writeSevenTemplates(program.data);
        QVERIFY(program.start());
        program.trigger("mmi_EditTemplate4");
        program.trigger("mmi_CheckSize");
        program.click("btn_Generate");
        QCOMPARE(program.shown(), QStringLiteral("четыре\n"));

        const QString templates = program.data.filePath(QStringLiteral("Templates.txt"));
        QVERIFY(QFile::rename(templates, templates + QStringLiteral(".away")));
        // 6 is a new choice, 4 the one already in use. Both must report the missing file and leave
        // 4 checked, including the case where the click falls on the checked entry itself.
        for (int n : {6, 4}) {
            ModalScript script{press(QMessageBox::Ok)};
            program.trigger(qPrintable(QStringLiteral("mmi_EditTemplate%1").arg(n)));
            VERIFY_SCRIPT(script);
            QCOMPARE(script.seen().first().icon, QMessageBox::Critical);
            QVERIFY(script.seen().first().text.contains(QDir::toNativeSeparators(templates)));
            QVERIFY(script.seen().first().text.contains(QStringLiteral("файл не найден")));
            QCOMPARE(program.checkedTemplates(), QList<int>{4});
            QCOMPARE(program.window->templateNo(), 4);
            QCOMPARE(program.window->templateText(), QStringLiteral("{T4}"));
            QCOMPARE(program.shown(), QStringLiteral("четыре\n"));
        }

        QVERIFY(QFile::rename(templates + QStringLiteral(".away"), templates));
        program.trigger("mmi_EditTemplate6");
        QCOMPARE(program.checkedTemplates(), QList<int>{6});
        program.click("btn_Generate");
        QCOMPARE(program.shown(), QStringLiteral("шесть\n"));
    }

    void clear()
    {
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        program.click("btn_Generate");
        QVERIFY(!program.shown().isEmpty());
        program.click("btn_Clear");
        QCOMPARE(program.shown(), QString());
    }

    void modalBlocksTheWindow()
    {
        // A click that reaches the window through the window system clears
        // the text, but not while a modal dialog is open.
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        auto *btn_Clear = program.widget<QPushButton>("btn_Clear");
        // The click is sent to the window and not to the button, so the button's centre has to be
        // given in the window's coordinates.
        const QPoint at = btn_Clear->mapTo(program.window.get(), btn_Clear->rect().center());
        // Clicks on a QWindow enter Qt as window system events and so pass the check for a modal
        // dialog. QPushButton::click() calls the button directly and would go round it. The handle
        // exists because start() has shown the window.
        QWindow *window = program.window->windowHandle();

        program.click("btn_Generate");
        // Filled inside the dialog's step and compared after it: a failing QCOMPARE returns from
        // the function it stands in, which inside the lambda would be the lambda alone, with the
        // dialog still open.
        QString shownWhileModal;
        ModalScript script{[&](QWidget *modal) {
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
            shownWhileModal = program.shown();
            static_cast<QDialog *>(modal)->accept();
        }};
        program.trigger("mmi_AboutApp");
        VERIFY_SCRIPT(script);
        QCOMPARE(shownWhileModal, asShown(fittingPoem()));

        // The same click at the same point now clears the text. This shows that the point does hit
        // the button, and that it was the dialog that stopped the first click.
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        QCOMPARE(program.shown(), QString());
    }

    void exit_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("btn_Exit") << QStringLiteral("btn_Exit");
        QTest::newRow("mmi_FileExit") << QStringLiteral("mmi_FileExit");
        QTest::newRow("close box") << QStringLiteral("close");
    }
    void exit()
    {
        // Ends the event loop at once: no question, nothing saved.
        QFETCH(QString, how);
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        program.click("btn_Generate");
        // A poem has been generated and not saved, so there would be something to ask about or to
        // write. The list of names taken here is compared with the one after the loop has ended.
        const QStringList files = QDir(program.data.path()).entryList(QDir::AllEntries);
        ModalScript script;
        QTimer::singleShot(0, program.window.get(), [&] {
            // The row's text decides the route: "close" is not an object name and closes the
            // window itself, a name with btn_ is a button to click, and the remaining one is a
            // menu action.
            if (how == QStringLiteral("close"))
                program.window->close();
            else if (how.startsWith(QStringLiteral("btn_")))
                program.click(qPrintable(how));
            else
                program.trigger(qPrintable(how));
        });
        // Only a fault lets this fire; the test then fails instead of hanging.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(60000);
        QCOMPARE(QCoreApplication::exec(), 0);
        VERIFY_SCRIPT(script);
        QCOMPARE(QDir(program.data.path()).entryList(QDir::AllEntries), files);
    }
};

// Supplies main() with the application object that startUp reaches as qApp. The class is declared
// in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
