// SPDX-License-Identifier: GPL-3.0-or-later

// The main window frm_Vellicor: the poem box, four buttons and the menu.
//
// The window holds TemplateNo and hands the generation run to the core's
// Composer; the core reports failures as DataError values, and the window
// turns each into a message box naming the file and the reason, after which
// the program goes on as before (only a failed start-up ends it). Everything
// runs on the UI thread: a run keeps the window busy until it ends, and its
// only interaction is its own question box.
#pragma once

#include "composer.h"

#include <QMainWindow>

class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace Vellicor {

class FileSteps;

class frm_Vellicor : public QMainWindow
{
    Q_OBJECT

public:
    // programDir holds Templates.txt and DBFiles, and receives the saved poems.
    frm_Vellicor(const QString &programDir, RandomSource &random, QWidget *parent = nullptr);

    // The Load of the window: template 1 becomes current. False when
    // Templates.txt cannot be read; the user has then been told why, and the
    // program is to end.
    bool Form_Load();

    int templateNo() const { return TemplateNo; }
    const QString &templateText() const { return m_composer.TemplateText(); }

    // Where saves make their system calls; a test fails them here.
    void setFileSteps(FileSteps &steps) { m_fileSteps = &steps; }

    // The question asked after every 1001 candidates of a run.
    static QString continueQuestion();

    // The caption of template entry n (1 to kTemplateCount) of the menu.
    static QString templateCaption(int n);

private:
    void buildControls();
    void buildMenu();

    void btn_Generate_Click();
    void btn_Clear_Click();
    void btn_Exit_Click();
    void mmi_EditTemplate_Click(int n);
    void mmi_AboutHelp_Click();
    void mmi_AboutApp_Click();

    void SaveHokku();
    void UncheckTemplate(int n);
    bool askToContinue();
    void showDataError(const QString &what, const DataError &error);

    QString m_programDir;
    Composer m_composer;
    FileSteps *m_fileSteps;
    qint16 TemplateNo = 1;

    QPlainTextEdit *txt_Res = nullptr;
    QPushButton *btn_Generate = nullptr;
    QPushButton *btn_Save = nullptr;
    QPushButton *btn_Clear = nullptr;
    QPushButton *btn_Exit = nullptr;
    QAction *mmi_CheckSize = nullptr;
    QAction *mmi_EditTemplates[kTemplateCount] = {};
};

} // namespace Vellicor
