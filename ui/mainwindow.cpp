// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow.h"

#include "aboutdialog.h"
#include "codepage.h"
#include "forms.h"
#include "helpdialog.h"
#include "saving.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>

namespace Vellicor {

namespace {

const QString kErrorTitle = QStringLiteral("Vellicor");

// The captions of the template menu; Templates.txt holds the same texts, but
// the poems are built from the file.
const QString kTemplateCaptions[kTemplateCount] = {
    QStringLiteral("{SDELAL} {KAK}/{ON}/{GDE}."),
    QStringLiteral("{KAK} {DELAUT}/{KAKIE} {ONI}/{GDE}."),
    QStringLiteral("{ON}/{KAK} {DELAET}/{GDE}."),
    QStringLiteral("{KAK} {SDELALA}/{GDE}/{KAKAYA} {ONA}."),
    QStringLiteral("{KAK} {DELAET}/{GDE}/{KAKAYA} {ONA}."),
    QStringLiteral("{KAK} {DELAUT}/{GDE}/{KAKIE} {ONI}."),
    QStringLiteral("{SDELALI} {KAK}/{ONI}./{KAKOI} {ON}."),
};

QPushButton *addButton(QWidget *parent, const QString &name, const QString &caption,
                       const QRect &rect)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(rect);
    button->setAccessibleName(caption);
    // No button is the window's default; Enter presses only the focused one.
    button->setAutoDefault(false);
    pressOnEnter(button);
    return button;
}

// Qt would take a "&" in a caption for an access key; doubled it shows as it is.
QString menuCaption(const QString &caption)
{
    QString text = caption;
    return text.replace(u'&', QLatin1StringView("&&"));
}

QAction *addEntry(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *action = menu->addAction(menuCaption(caption));
    action->setObjectName(name);
    return action;
}

QMenu *addBarMenu(QMenuBar *bar, const QString &name, const QString &caption)
{
    QMenu *menu = bar->addMenu(menuCaption(caption));
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

// The width a window needs for its whole title: the text in the title font,
// bold as window managers tend to draw it, beside an icon and a close box.
int titleWidth(const QWidget *window)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(window->windowTitle()) +
           3 * window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
}

} // namespace

frm_Vellicor::frm_Vellicor(const QString &programDir, RandomSource &random, QWidget *parent)
    : QMainWindow(parent, fixedWindowFlags(Qt::Window)), m_programDir(programDir),
      m_composer(programDir, random), m_fileSteps(&FileSteps::system())
{
    setObjectName(QStringLiteral("frm_Vellicor"));
    setWindowTitle(QStringLiteral("Vellicor (нерифмованые трёхстишья)"));
    buildControls();
    buildMenu();
    // The client area stays 352 x 207 below the menu bar, whatever its height.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void frm_Vellicor::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(352, 207);
    client->setFont(formFont());
    setCentralWidget(client);

    // One pixel wider than the client area, so that its right edge is cut off.
    txt_Res = new QPlainTextEdit(client);
    txt_Res->setObjectName(QStringLiteral("txt_Res"));
    txt_Res->setGeometry(0, 0, 353, 177);
    txt_Res->setReadOnly(true);
    txt_Res->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txt_Res->setWordWrapMode(QTextOption::WordWrap);
    txt_Res->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt_Res->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txt_Res->setTabChangesFocus(true);
    txt_Res->setAccessibleName(QStringLiteral("Хокку"));

    btn_Generate = addButton(client, QStringLiteral("btn_Generate"),
                             QStringLiteral("Сгенерировать"), QRect(0, 180, 120, 25));
    btn_Generate->setFont(formFont(true));
    btn_Save = addButton(client, QStringLiteral("btn_Save"), QStringLiteral("Сохранить"),
                         QRect(120, 180, 88, 25));
    btn_Clear = addButton(client, QStringLiteral("btn_Clear"), QStringLiteral("Очистить"),
                          QRect(208, 180, 80, 25));
    btn_Exit = addButton(client, QStringLiteral("btn_Exit"), QStringLiteral("Выход"),
                         QRect(288, 180, 64, 25));

    setTabOrder(txt_Res, btn_Clear);
    setTabOrder(btn_Clear, btn_Generate);
    setTabOrder(btn_Generate, btn_Save);
    setTabOrder(btn_Save, btn_Exit);
    txt_Res->setFocus();

    connect(btn_Generate, &QPushButton::clicked, this, &frm_Vellicor::btn_Generate_Click);
    connect(btn_Save, &QPushButton::clicked, this, &frm_Vellicor::SaveHokku);
    connect(btn_Clear, &QPushButton::clicked, this, &frm_Vellicor::btn_Clear_Click);
    connect(btn_Exit, &QPushButton::clicked, this, &frm_Vellicor::btn_Exit_Click);
}

void frm_Vellicor::buildMenu()
{
    // No access keys and no shortcuts.
    QMenuBar *bar = menuBar();

    QMenu *mmi_File = addBarMenu(bar, QStringLiteral("mmi_File"), QStringLiteral("Файл"));
    QAction *mmi_FileSave =
        addEntry(mmi_File, QStringLiteral("mmi_FileSave"), QStringLiteral("Сохранить"));
    mmi_File->addSeparator()->setObjectName(QStringLiteral("mmi_FileLine1"));
    QAction *mmi_FileExit =
        addEntry(mmi_File, QStringLiteral("mmi_FileExit"), QStringLiteral("Выход"));

    QMenu *mmi_Edit = addBarMenu(bar, QStringLiteral("mmi_Edit"), QStringLiteral("Правка"));
    QMenu *mmi_EditTemplate = mmi_Edit->addMenu(menuCaption(QStringLiteral("Шаблон")));
    mmi_EditTemplate->setObjectName(QStringLiteral("mmi_EditTemplate"));
    mmi_EditTemplate->menuAction()->setObjectName(QStringLiteral("mmi_EditTemplate"));
    for (int i = 0; i < kTemplateCount; ++i) {
        const int n = i + 1;
        QAction *entry = addEntry(mmi_EditTemplate, QStringLiteral("mmi_EditTemplate%1").arg(n),
                                  templateCaption(i + 1));
        entry->setCheckable(true);
        entry->setChecked(n == 1);
        connect(entry, &QAction::triggered, this, [this, n] { mmi_EditTemplate_Click(n); });
        mmi_EditTemplates[i] = entry;
    }
    mmi_Edit->addSeparator()->setObjectName(QStringLiteral("mmi_EditLine2"));
    // Qt inverts the mark itself on every click; the mark is the meter switch.
    mmi_CheckSize = addEntry(mmi_Edit, QStringLiteral("mmi_CheckSize"),
                             QStringLiteral("Проверять размерность"));
    mmi_CheckSize->setCheckable(true);
    mmi_CheckSize->setChecked(true);

    QMenu *mmi_About = addBarMenu(bar, QStringLiteral("mmi_About"), QStringLiteral("О программе"));
    QAction *mmi_AboutHelp =
        addEntry(mmi_About, QStringLiteral("mmi_AboutHelp"), QStringLiteral("Помощь"));
    mmi_About->addSeparator()->setObjectName(QStringLiteral("mmi_AboutLine1"));
    QAction *mmi_AboutApp =
        addEntry(mmi_About, QStringLiteral("mmi_AboutApp"), QStringLiteral("О программе"));

    connect(mmi_FileSave, &QAction::triggered, this, &frm_Vellicor::SaveHokku);
    connect(mmi_FileExit, &QAction::triggered, this, &frm_Vellicor::btn_Exit_Click);
    connect(mmi_AboutHelp, &QAction::triggered, this, &frm_Vellicor::mmi_AboutHelp_Click);
    connect(mmi_AboutApp, &QAction::triggered, this, &frm_Vellicor::mmi_AboutApp_Click);
}

bool frm_Vellicor::Form_Load()
{
    // The random source comes seeded from the time of day by whoever made it.
    TemplateNo = 1;
    DataError error;
    if (!m_composer.LoadTemplate(1, error)) {
        showDataError(QStringLiteral("Не удалось прочитать шаблоны, программа будет закрыта."),
                      error);
        return false;
    }
    return true;
}

QString frm_Vellicor::continueQuestion()
{
    // Qt breaks a label's lines at "\n"; a CR before it would show as a glyph.
    return QStringList{
        QStringLiteral("Генерация займёт некоторое время."),
        QStringLiteral("Возможные причины: не соответствие размерности"),
        QStringLiteral("Возможные решения: смените шаблон и/или редактируйте базу"),
        QStringLiteral("Продолжить генерацию?"),
    }
        .join(u'\n');
}

QString frm_Vellicor::templateCaption(int n)
{
    return kTemplateCaptions[n - 1];
}

bool frm_Vellicor::askToContinue()
{
    return showMessage(this, QMessageBox::Warning, QStringLiteral("Генерация"), continueQuestion(),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

void frm_Vellicor::btn_Generate_Click()
{
    const GenerationResult result =
        m_composer.Generate(mmi_CheckSize->isChecked(), [this] { return askToContinue(); });
    switch (result.status) {
    case GenerationResult::Status::Accepted:
        txt_Res->setPlainText(result.poem);
        break;
    case GenerationResult::Status::Stopped:
        break;
    case GenerationResult::Status::Failed:
        showDataError(QStringLiteral("Не удалось составить хокку."), result.error);
        break;
    }
}

void frm_Vellicor::btn_Clear_Click()
{
    txt_Res->setPlainText(QString());
}

void frm_Vellicor::btn_Exit_Click()
{
    // At once: no window is asked to close, nothing is saved.
    QCoreApplication::exit(0);
}

void frm_Vellicor::mmi_EditTemplate_Click(int n)
{
    // The file is read first: when it cannot be, the choice does not happen,
    // so the marks, TemplateNo and TemplateText stay as they were. A file
    // that merely lacks line n moves the mark and keeps the text.
    DataError error;
    if (!m_composer.LoadTemplate(n, error)) {
        // Qt has already inverted the clicked entry's mark.
        mmi_EditTemplates[n - 1]->setChecked(n == TemplateNo);
        showDataError(QStringLiteral("Не удалось прочитать шаблон."), error);
        return;
    }
    UncheckTemplate(TemplateNo);
    mmi_EditTemplates[n - 1]->setChecked(true);
    TemplateNo = qint16(n);
}

void frm_Vellicor::UncheckTemplate(int n)
{
    if (n >= 1 && n <= kTemplateCount)
        mmi_EditTemplates[n - 1]->setChecked(false);
}

void frm_Vellicor::mmi_AboutHelp_Click()
{
    frm_Help dialog(this);
    dialog.exec();
}

void frm_Vellicor::mmi_AboutApp_Click()
{
    frm_About dialog(this);
    dialog.exec();
}

void frm_Vellicor::SaveHokku()
{
    QInputDialog input(this);
    input.setWindowTitle(QStringLiteral("Сохранить в файл"));
    input.setLabelText(QStringLiteral("Введите имя файла"));
    input.setInputMode(QInputDialog::TextInput);
    input.setTextValue(QStringLiteral("hokku1.txt"));
    // The dialog's layout sets its minimum size from its contents, whatever
    // is set on the dialog itself; a wide enough line edit widens it.
    if (auto *edit = input.findChild<QLineEdit *>())
        edit->setMinimumWidth(titleWidth(&input));
    if (input.exec() != QDialog::Accepted)
        return;
    const QString name = input.textValue();
    if (name.isEmpty())
        return;

    // As typed, beneath the program folder: "/x" becomes "<folder>//x".
    const QString path = m_programDir + u'/' + name;

    // The raw text keeps what toPlainText() would change (a no-break space
    // becomes a space there); its blocks part at U+2029, one per line break.
    QString text = txt_Res->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1StringView("\r\n"));
    text += QLatin1StringView("\r\n");
    // The text came from Windows-1251 files, so every character has a byte.
    const QByteArray bytes = toWindows1251(text);

    if (const DataError error = saveFile(path, bytes, *m_fileSteps); error.isSet()) {
        showDataError(QStringLiteral("Не удалось сохранить хокку."), error);
        return;
    }
    showMessage(this, QMessageBox::Information, QStringLiteral("Сохранено"),
                QStringLiteral("Хокку сохранено в файл ") + QDir::toNativeSeparators(path));
}

void frm_Vellicor::showDataError(const QString &what, const DataError &error)
{
    showMessage(isVisible() ? this : nullptr, QMessageBox::Critical, kErrorTitle,
                what + u'\n' + error.message());
}

} // namespace Vellicor
