// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QFont>
#include <QStringList>

class QPlainTextEdit;

namespace Vellicor {

// The help text, as shipped: UTF-8, CR LF line ends.
QString helpText();

// The font for the help text, whose lines are wrapped by hand for a narrow
// face, at the window's size: the window's own face when every line fits
// into room, else the first installed of faces that fits, drawn a few
// percent narrower where that is all it takes; without one, the window's
// own face as large as fits.
QFont helpFont(const QString &text, qreal room, const QStringList &faces);
// Liberation Sans (the set-up installs it, Arial's metrics) first: at 8.25 pt
// it needs 4 % less width, which reads better than a narrow face.
QStringList helpFaces();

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
