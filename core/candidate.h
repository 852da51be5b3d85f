// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

#include <functional>

namespace Vellicor {

// Draws one phrase for a slot name: false stops the building (the drawer
// keeps the reason); an empty phrase simply adds nothing.
using PhraseDrawer = std::function<bool(const QString &name, QString *phrase)>;

// One pass over the template: "{NAME}" draws a phrase, " " "/" "." become a
// space, a CR LF and a full stop, every other character is dropped. The pass
// does not jump over a slot, so a space, "/" or "." inside braces lands after
// the phrase. A "{" with no "}" after it draws again for the name of the last
// closed slot (or the empty name). The whole is lower-cased and ended by CR LF.
bool expandTemplate(QStringView templateText, const PhraseDrawer &draw, QString *candidate);

} // namespace Vellicor
