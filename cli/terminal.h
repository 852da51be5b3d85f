// SPDX-License-Identifier: GPL-3.0-or-later

// The terminal for `rate`: one key at a time, without Enter and without echo.
// The old settings come back when the object goes, and also when the
// program is ended by a signal (Ctrl-C, a closed terminal), so that the
// shell is never left without echo.
#pragma once

#include <QByteArray>

namespace Vellicor {

class KeyTerminal
{
public:
    // Standard input is a terminal.
    static bool available();

    KeyTerminal();
    ~KeyTerminal();
    KeyTerminal(const KeyTerminal &) = delete;
    KeyTerminal &operator=(const KeyTerminal &) = delete;

    // The settings could be changed.
    bool isReady() const { return m_ready; }

    // The bytes of one key press (an arrow key is several); empty when the
    // terminal is closed.
    QByteArray readKey();

private:
    bool m_ready = false;
    QByteArray m_pending; // read, but not yet taken as keys
};

} // namespace Vellicor
