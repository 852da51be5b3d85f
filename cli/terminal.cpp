// SPDX-License-Identifier: GPL-3.0-or-later

#include "terminal.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace Vellicor {

namespace {

// Read by the signal handler, so plain data set before it is installed.
struct termios g_saved;
volatile sig_atomic_t g_changed = 0;

constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void restore()
{
    if (g_changed)
        tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    g_changed = 0;
}

// Only async-signal-safe calls: put the terminal back, then end as the
// signal would have ended the program (SA_RESETHAND has restored the default).
void onEndingSignal(int signal)
{
    restore();
    raise(signal);
}

} // namespace

bool KeyTerminal::available()
{
    return isatty(STDIN_FILENO) == 1;
}

KeyTerminal::KeyTerminal()
{
    if (tcgetattr(STDIN_FILENO, &g_saved) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onEndingSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kEndingSignals)
        sigaction(signal, &action, nullptr);
    struct termios raw = g_saved;
    // Signals stay on: Ctrl-C ends the program, whose judgments are written already.
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    g_changed = 1;
    m_ready = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

KeyTerminal::~KeyTerminal()
{
    restore();
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    for (int signal : kEndingSignals)
        sigaction(signal, &action, nullptr);
}

QByteArray KeyTerminal::readKey()
{
    while (m_pending.isEmpty()) {
        char bytes[64];
        const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n > 0)
            m_pending.append(bytes, qsizetype(n));
        else if (n == 0 || errno != EINTR)
            return {};
    }
    // Keys typed ahead arrive together and are taken one at a time; an
    // escape sequence (an arrow key) is one key, and so is a letter of
    // several UTF-8 bytes.
    qsizetype length = 1;
    const uchar lead = uchar(m_pending.front());
    if (lead == 0x1b && m_pending.size() > 2 && m_pending[1] == 'O') {
        length = 3;
    } else if (lead == 0x1b && m_pending.size() > 1 && m_pending[1] == '[') {
        // A control sequence ends with its first byte from @ to ~.
        length = 2;
        while (length < m_pending.size() && (m_pending[length] < '@' || m_pending[length] > '~'))
            ++length;
        ++length;
    } else if (lead >= 0xc0) {
        length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
    }
    const QByteArray key = m_pending.first(std::min(length, m_pending.size()));
    m_pending.remove(0, key.size());
    return key;
}

} // namespace Vellicor
