// SPDX-License-Identifier: GPL-3.0-or-later

#include "aboutdialog.h"
#include "helpdialog.h"
#include "program.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>

using Vellicor::frm_About;
using Vellicor::frm_Help;

namespace {

// What a step saw of a dialog while it was open.
struct Seen
{
    // A QPointer turns null when its object is destroyed, so checking it after the menu handler
    // has returned tells a deleted dialog from one that is merely hidden.
    QPointer<QWidget> dialog;
    // The objectName of the focused widget, noted before the dialog closes because the widget
    // cannot be asked afterwards.
    QString focus;
    // Starts as false, so a script step that never ran fails the check instead of passing it.
    bool openAfterKey = false;
    QString text;
};

} // namespace

// Checks the About and Help dialogs in two ways. The layout and font tests build a dialog on the
// stack and show it without blocking, then read its widgets directly. The tests of keys and
// closing open it from the main window's menu, where trigger() does not return until the dialog
// has closed. Whatever happens in the open dialog must therefore be in a ModalScript set up before
// the trigger. The steps mostly note what they see, and the comparisons follow outside, since a
// failed QCOMPARE in a lambda would leave just the lambda.
class TestDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pins the fixed pixel layout of the About dialog, control by control; a control that is
    // renamed, moved or resized has to be changed here as well.
    void about_layout()
    {
        frm_About about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.windowTitle(), QStringLiteral("О программе..."));
        QCOMPARE(about.windowType(), Qt::Dialog); // no taskbar entry of its own
        QVERIFY(!(about.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(about.windowFlags() & Qt::WindowMaximizeButtonHint));
        // geometry() leaves out the window frame, so this is the client area, in screen
        // coordinates.
        QCOMPARE(about.geometry(), QRect(156, 129, 382, 231));
        // A minimum equal to the maximum is what keeps the user from resizing the dialog.
        QCOMPARE(about.minimumSize(), QSize(382, 231));
        QCOMPARE(about.maximumSize(), QSize(382, 231));

        struct Expected
        {
            // Kept as a plain C string because it serves both the lookup and the QVERIFY2 message,
            // which takes a const char pointer.
            const char *name;
            QRect geometry;
            // A null string, written as {} below, means that the text of a label is not compared.
            QString text;
        };
        // Line1_1 covers pixel row 179 and Line1_0 rows 180 and 181, so the two touch and read as
        // one engraved rule, grey above white.
        const Expected controls[] = {
            {"picIcon", QRect(16, 16, 122, 102), {}},
            {"lblTitle", QRect(142, 40, 259, 32), QStringLiteral("VellicorProject")},
            {"lblVersion", QRect(142, 76, 259, 15), QStringLiteral("Версия 0.75")},
            {"lblDescription", QRect(14, 131, 259, 46), {}},
            {"Line1_1", QRect(6, 179, 371, 1), {}},
            {"Line1_0", QRect(7, 180, 370, 2), {}},
            {"cmdOK", QRect(283, 191, 84, 23), QStringLiteral("OK")},
        };
        for (const Expected &expected : controls) {
            // Looked up as a plain QWidget so that one table can hold labels, rules and the
            // button; the casts below pick the text check that suits the real class.
            auto *control = child<QWidget>(&about, expected.name);
            QVERIFY2(control, expected.name);
            QCOMPARE(control->geometry(), expected.geometry);
            if (auto *label = qobject_cast<QLabel *>(control); label && !expected.text.isNull())
                QCOMPARE(label->text(), expected.text);
            if (auto *button = qobject_cast<QPushButton *>(control))
                QCOMPARE(button->text(), expected.text);
        }
        auto *picIcon = child<QLabel>(&about, "picIcon");
        // The label is 122 x 102 with a frame 2 pixels wide on each side, which leaves 118 x 98:
        // the picture fills the inside exactly, neither scaled nor cut.
        QCOMPARE(picIcon->pixmap().size(), QSize(118, 98));
        QCOMPARE(picIcon->frameShadow(), QFrame::Sunken);
        QCOMPARE(picIcon->lineWidth(), 2);
        QCOMPARE(picIcon->contentsRect().size(), QSize(118, 98));
        auto *lblDescription = child<QLabel>(&about, "lblDescription");
        // Pins just the beginning of the description; the rest can change without touching this
        // test.
        QVERIFY(lblDescription->text().startsWith(
            QStringLiteral("Vellicor (нерифмованные трёхстишья)")));
        QVERIFY(lblDescription->wordWrap());
        QVERIFY(child<QLabel>(&about, "lblTitle")->font().bold());
        QCOMPARE(child<QLabel>(&about, "lblTitle")->font().pointSizeF(), 8.25);
        QCOMPARE(child<QWidget>(&about, "Line1_1")->palette().color(QPalette::Window),
                 QColor(128, 128, 128));
        QCOMPARE(child<QWidget>(&about, "Line1_0")->palette().color(QPalette::Window),
                 QColor(Qt::white));
        auto *cmdOK = child<QPushButton>(&about, "cmdOK");
        QVERIFY(cmdOK->isDefault());
        // focusWidget() of a window remembers the chosen child even while the window is not
        // active, so this does not depend on the window manager.
        QCOMPARE(about.focusWidget(), cmdOK);
        QCOMPARE(QAccessible::queryAccessibleInterface(cmdOK)->text(QAccessible::Name),
                 QStringLiteral("OK"));
    }

    void about_closes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter") << QStringLiteral("Enter");
        QTest::newRow("Return") << QStringLiteral("Return");
        QTest::newRow("Esc") << QStringLiteral("Esc");
        QTest::newRow("cmdOK") << QStringLiteral("cmdOK");
        // Any word that about_closes does not compare with falls through to its last branch, which
        // calls close().
        QTest::newRow("close box") << QStringLiteral("close");
    }
    void about_closes()
    {
        // Shown modally from the menu, gone once the menu handler returns.
        QFETCH(QString, how);
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        Seen seen;
        // The script has to exist before the trigger below, because from there on control stays in
        // the dialog until one of these actions closes it.
        ModalScript script{[&](QWidget *modal) {
            seen.dialog = modal;
            QWidget *focus = modal->focusWidget();
            seen.focus = focus ? focus->objectName() : QString();
            // Return and keypad Enter are different key codes, and a real keypad key also carries
            // KeypadModifier, so both are sent as the hardware would send them.
            if (how == QStringLiteral("Enter"))
                QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
            else if (how == QStringLiteral("Return"))
                QTest::keyClick(focus, Qt::Key_Return);
            else if (how == QStringLiteral("Esc"))
                QTest::keyClick(focus, Qt::Key_Escape);
            else if (how == QStringLiteral("cmdOK"))
                child<QPushButton>(modal, "cmdOK")->click();
            else
                modal->close();
        }};
        program.trigger("mmi_AboutApp");
        VERIFY_SCRIPT(script);
        // The dialog no longer exists here, so its class and modality come from the record that
        // the script kept.
        const SeenModal &about = script.seen().first();
        QCOMPARE(about.className, QStringLiteral("Vellicor::frm_About"));
        QCOMPARE(about.modality, Qt::ApplicationModal);
        QCOMPARE(seen.focus, QStringLiteral("cmdOK"));
        // Null means that the dialog was deleted; one that was just hidden would pile up with each
        // opening.
        QVERIFY(seen.dialog.isNull());
    }

    // Pins the fixed layout of the Help window and the fit of its text; size() is compared rather
    // than geometry(), so the position on the screen is left open.
    void help_layout()
    {
        frm_Help help;
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QCOMPARE(help.windowTitle(), QStringLiteral("Помощь..."));
        QCOMPARE(help.windowType(), Qt::Window); // a taskbar entry of its own
        QVERIFY(!(help.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(help.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(help.windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(help.size(), QSize(442, 272));
        QCOMPARE(help.minimumSize(), QSize(442, 272));
        QCOMPARE(help.maximumSize(), QSize(442, 272));

        auto *txt_Help = child<QPlainTextEdit>(&help, "txt_Help");
        QVERIFY(txt_Help);
        QCOMPARE(txt_Help->geometry(), QRect(0, 0, 441, 230));
        // The text can be edited on purpose: help_keys and help_opensFresh both type into it.
        QVERIFY(!txt_Help->isReadOnly());
        // A scroll bar that is always there keeps the width for text constant, whatever the length
        // of the text.
        QCOMPARE(txt_Help->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(txt_Help->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(QAccessible::queryAccessibleInterface(txt_Help)->text(QAccessible::Name),
                 QStringLiteral("Помощь"));
        // Every CR LF of the text is one line break in the box, not two.
        QString shown = Vellicor::helpText();
        shown.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
        QCOMPARE(txt_Help->toPlainText(), shown);
        // Six paragraphs give five empty lines between them, and the final line break adds an
        // empty block. That leaves 26 - 5 - 1 = 20 lines with text, 19 wrapped by hand and the
        // long last one.
        QCOMPARE(txt_Help->document()->blockCount(), 26);
        // Each line wrapped by hand shows whole, at whatever size that takes
        // with the system's font; the box wraps only the long last paragraph.
        QTextDocument *document = txt_Help->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            document->documentLayout()->blockBoundingRect(block); // lays the block out
            // The plain text layout works lazily, so without the call above a block that has not
            // been drawn yet could report no lines at all.
            const int lines = block.layout()->lineCount();
            // 77 is the widest line that was wrapped by hand, the same limit that helpText_measure
            // checks; the last paragraph has 98 characters.
            if (block.text().size() > 77)
                QVERIFY2(lines > 1, qPrintable(block.text()));
            else
                QVERIFY2(lines == 1, qPrintable(block.text()));
        }
        QVERIFY(txt_Help->font().pointSizeF() >= 6);

        QCOMPARE(child<QWidget>(&help, "Line1_1")->geometry(), QRect(0, 235, 440, 1));
        QCOMPARE(child<QWidget>(&help, "Line1_0")->geometry(), QRect(1, 236, 439, 2));
        auto *Command1 = child<QPushButton>(&help, "Command1");
        QCOMPARE(Command1->geometry(), QRect(280, 242, 105, 25));
        QCOMPARE(Command1->text(), QStringLiteral("Ok"));
        QVERIFY(Command1->font().bold());
        // With neither flag set, QDialog's handling of a default button cannot press Ok, so Enter
        // on it needs support of its own, which help_enterOnOk tests.
        QVERIFY(!Command1->isDefault());
        QVERIFY(!Command1->autoDefault());
        QCOMPARE(help.focusWidget(), txt_Help);
        // By default a QPlainTextEdit would insert a tab character here; the box has to pass Tab
        // on, or the keyboard could not reach Ok.
        QTest::keyClick(txt_Help, Qt::Key_Tab);
        QCOMPARE(help.focusWidget(), Command1);
    }

    void help_font_data()
    {
        QTest::addColumn<QStringList>("faces");
        QTest::addColumn<QString>("taken"); // empty: the window's face, made smaller
        const QString sans = QStringLiteral("Liberation Sans");
        const QString narrow = QStringLiteral("Liberation Sans Narrow");
        const QString missing = QStringLiteral("No Such Face");
        // Takes the list that the dialog itself uses, which lets help_font also compare the result
        // with the font on screen.
        QTest::newRow("the dialog's choice") << Vellicor::helpFaces() << sans;
        QTest::newRow("Liberation Sans, a little narrower") << QStringList{sans} << sans;
        QTest::newRow("Liberation Sans Narrow") << QStringList{narrow} << narrow;
        // Qt quietly substitutes another font for a family it lacks, so a missing first face must
        // be detected and passed over, not merely requested.
        QTest::newRow("the first face missing") << QStringList{missing, narrow} << narrow;
        QTest::newRow("all faces missing") << QStringList{missing} << QString();
        QTest::newRow("no faces") << QStringList{} << QString();
    }
    void help_font()
    {
        // The window's size in an installed face that fits, else the
        // window's face, smaller; either way every hand-wrapped line fits.
        QFETCH(QStringList, faces);
        QFETCH(QString, taken);
        for (const QString &face : faces) {
            // Skips the current row alone. The made-up face is left out of the check because its
            // absence is what those rows are about.
            if (face.startsWith(QStringLiteral("Liberation")) && !QFontDatabase::hasFamily(face))
                QSKIP("Liberation fonts missing (scripts/deps.sh installs them)");
        }
        frm_Help help;
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        auto *txt_Help = child<QPlainTextEdit>(&help, "txt_Help");
        // The width left for a line: the viewport less the document margin on both sides and the
        // text cursor. With Qt's defaults of 4 and 1 that is the viewport width less 9.
        const qreal room = txt_Help->viewport()->width() -
                           2 * txt_Help->document()->documentMargin() - txt_Help->cursorWidth();
        const QString text = Vellicor::helpText();
        // Called directly rather than through the dialog, so that each row can pass its own faces
        // against the real width.
        const QFont font = Vellicor::helpFont(text, room, faces);

        const QFontMetricsF metrics(font);
        for (const QString &line : text.split(QLatin1StringView("\r\n"))) {
            // The space kept before a break may hang over the edge without causing a wrap, hence
            // trimmed(). The 98-character paragraph is left out because it is meant to wrap.
            if (line.size() <= 77)
                QVERIFY2(metrics.horizontalAdvance(line.trimmed()) <= room, qPrintable(line));
        }
        if (!taken.isEmpty()) {
            // QFontInfo names the family actually in use, whereas QFont::family() would just
            // repeat the request.
            QCOMPARE(QFontInfo(font).family(), taken);
            // An installed face keeps the full size and is fitted by its stretch alone, where 0
            // means that none was set.
            QCOMPARE(font.pointSizeF(), 8.25);
            // Squeezed by a few percent at most.
            QVERIFY2(font.stretch() == 0 || font.stretch() >= 94, qPrintable(font.toString()));
        } else {
            // In the fallback none of the requested faces may turn up; the size shrinks instead,
            // but never below 6 points.
            QVERIFY(!faces.contains(QFontInfo(font).family()));
            QVERIFY(font.pointSizeF() >= 6 && font.pointSizeF() <= 8.25);
        }
        if (faces == Vellicor::helpFaces())
            QCOMPARE(txt_Help->font(), font); // what the dialog itself shows
    }

    void help_keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("addedLines");
        QTest::newRow("Enter breaks a line") << int(Qt::Key_Return) << 1;
        // Esc closes frm_About but must leave this window open, with its text unchanged.
        QTest::newRow("Esc does nothing") << int(Qt::Key_Escape) << 0;
    }
    void help_keys()
    {
        // The dialog stays open either way; only Command1 closes it.
        QFETCH(int, key);
        QFETCH(int, addedLines);
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        Seen seen;
        int linesBefore = 0;
        int linesAfter = 0;
        ModalScript script{[&](QWidget *modal) {
            seen.dialog = modal;
            auto *txt_Help = child<QPlainTextEdit>(modal, "txt_Help");
            seen.focus = modal->focusWidget() ? modal->focusWidget()->objectName() : QString();
            // Counted right before and after the key, so the test depends on the difference and
            // not on the length of the text.
            linesBefore = txt_Help->document()->blockCount();
            QTest::keyClick(modal->focusWidget(), Qt::Key(key));
            linesAfter = txt_Help->document()->blockCount();
            seen.openAfterKey = modal->isVisible();
            // Has to come last: it closes the dialog, and without it the trigger below would not
            // return when the key has done its work.
            child<QPushButton>(modal, "Command1")->click();
        }};
        program.trigger("mmi_AboutHelp");
        VERIFY_SCRIPT(script);
        QCOMPARE(script.seen().first().modality, Qt::ApplicationModal);
        QCOMPARE(seen.focus, QStringLiteral("txt_Help"));
        QVERIFY(seen.openAfterKey);
        QCOMPARE(linesAfter - linesBefore, addedLines);
        QVERIFY(seen.dialog.isNull());
    }

    void help_enterOnOk_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        // Space presses a focused button in Qt anyway and serves as the yardstick for the two
        // Enter keys.
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    }
    void help_enterOnOk()
    {
        // With the focus on Ok, Enter presses it as Space does, and the text
        // is left as it was.
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        Seen seen;
        QString text;
        ModalScript script{[&](QWidget *modal) {
            seen.dialog = modal;
            // The window opens with the focus in the text, and one Tab takes it to Command1.
            QTest::keyClick(modal->focusWidget(), Qt::Key_Tab);
            seen.focus = modal->focusWidget()->objectName();
            // This key press alone has to close the dialog; no click follows to help it.
            QTest::keyClick(modal->focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            // Closed by now, but the menu handler has not returned yet, so the widgets can still
            // be read.
            text = child<QPlainTextEdit>(modal, "txt_Help")->toPlainText();
        }};
        program.trigger("mmi_AboutHelp");
        VERIFY_SCRIPT(script);
        QCOMPARE(seen.focus, QStringLiteral("Command1"));
        QVERIFY(seen.dialog.isNull());
        QString shipped = Vellicor::helpText();
        shipped.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
        // An Enter that had reached the text box would show up here as an extra line break.
        QCOMPARE(text, shipped);
    }

    void help_opensFresh()
    {
        // Edits are lost on closing; the next opening shows the text as shipped.
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        QString edited;
        QString reopened;
        // One step for each opening, used in order: the first edits and closes, the second reads
        // what a new dialog shows.
        ModalScript script{[&](QWidget *modal) {
                               // A newly opened box has its cursor at the start, so the typed
                               // words end up in front of the shipped text.
                               QTest::keyClicks(modal->focusWidget(), QStringLiteral("typed "));
                               edited = child<QPlainTextEdit>(modal, "txt_Help")->toPlainText();
                               modal->close();
                           },
                           [&](QWidget *modal) {
                               reopened = child<QPlainTextEdit>(modal, "txt_Help")->toPlainText();
                               child<QPushButton>(modal, "Command1")->click();
                           }};
        program.trigger("mmi_AboutHelp");
        program.trigger("mmi_AboutHelp");
        VERIFY_SCRIPT(script);
        QString shipped = Vellicor::helpText();
        shipped.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
        QCOMPARE(edited, QStringLiteral("typed ") + shipped);
        QCOMPARE(reopened, shipped);
    }

    void helpText_measure()
    {
        // 1399 characters: six paragraphs parted by empty lines, the first
        // five wrapped at 77 with the space kept before each break, the
        // sixth one line of 98, and CR LF at the end.
        const QString text = Vellicor::helpText();
        QCOMPARE(text.size(), 1399);
        QVERIFY(text.endsWith(QLatin1StringView("\r\n")));
        // As many CRs as CR LF pairs means that no CR stands alone; the next line says the same of
        // LF.
        QCOMPARE(text.count(u'\r'), text.count(QLatin1StringView("\r\n")));
        QCOMPARE(text.count(u'\n'), text.count(QLatin1StringView("\r\n")));

        // Without dropping the final CR LF, the sixth paragraph would measure 100 characters
        // instead of 98.
        const QStringList paragraphs =
            text.chopped(2).split(QLatin1StringView("\r\n\r\n"), Qt::KeepEmptyParts);
        QCOMPARE(paragraphs.size(), 6);
        for (int p = 0; p < 5; ++p) {
            const QStringList lines = paragraphs[p].split(QLatin1StringView("\r\n"));
            QVERIFY(lines.size() > 1);
            for (int i = 0; i < lines.size(); ++i) {
                const QString &line = lines[i];
                QVERIFY2(line.size() <= 77, qPrintable(line));
                QVERIFY2(!line.isEmpty() && !line.startsWith(u' '), qPrintable(line));
                // True for each line but the last of its paragraph; such a line must end in a
                // space and the last one must not, which the single comparison below covers both
                // ways.
                const bool wrapped = i + 1 < lines.size();
                QVERIFY2(line.endsWith(u' ') == wrapped, qPrintable(line));
                QVERIFY2(!line.endsWith(QLatin1StringView("  ")), qPrintable(line));
            }
        }
        QVERIFY(!paragraphs[5].contains(u'\n'));
        QCOMPARE(paragraphs[5].size(), 98);
        QVERIFY(!paragraphs[5].endsWith(u' '));
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
