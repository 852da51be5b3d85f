#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace Vellicor {

// The help text, as shipped: UTF-8, CR LF line ends.
QString helpText();

// The help text in an editable box. Enter breaks a line in the text and Esc
// does nothing: only Command1 and the close box close it.
class frm_Help : public QDialog
{
    Q_OBJECT

public:
    explicit frm_Help(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace Vellicor
