// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

namespace Vellicor {

// Title, version and credits, with the program's picture. Enter and Esc both
// close it through cmdOK, the default and the cancel button at once.
class frm_About : public QDialog
{
    Q_OBJECT

public:
    explicit frm_About(QWidget *parent = nullptr);
};

} // namespace Vellicor
