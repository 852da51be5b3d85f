// The words of `vellicor-cli check`: the report on the phrase base as text
// for people and as JSON for programs. The core gives the figures and the
// findings as values; everything the user reads is built here.
#pragma once

#include "basereport.h"

#include <QByteArray>
#include <QString>

namespace Vellicor {

QString textReport(const BaseReport &report);
QByteArray jsonReport(const BaseReport &report);

// One finding about a phrase file, in a sentence.
QString describeFinding(const FileFinding &finding);

} // namespace Vellicor
