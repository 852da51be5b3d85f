#pragma once

#include <QDialog>
#include <QFont>
#include <QStringList>

class QPlainTextEdit;

namespace Vellicor {

// The help text, as shipped: UTF-8, CR LF line ends.
QString helpText();

// The font for the help text, whose lines are wrapped by hand for a narrow
// face: the window's own at its size when every line fits into room, else
// the first installed face of narrowFaces at that size that fits, else the
// window's own as large as fits.
QFont helpFont(const QString &text, qreal room, const QStringList &narrowFaces);
// Liberation Sans Narrow (the set-up installs it), or Arial Narrow.
QStringList narrowHelpFaces();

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
