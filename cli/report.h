// SPDX-License-Identifier: GPL-3.0-or-later

// The words of `vellicor-cli check`: the report on the phrase base as text
// for people and as JSON for programs. The core gives the figures and the
// findings as values; everything the user reads is built here.
#pragma once

#include "basereport.h"
#include "spelling.h"

#include <QByteArray>
#include <QString>

namespace Vellicor {

// With spelling, its section stands before the summary.
QString textReport(const BaseReport &report, const SpellingReport *spelling = nullptr);
QByteArray jsonReport(const BaseReport &report, const SpellingReport *spelling = nullptr);

// One finding about a phrase file, in a sentence.
QString describeFinding(const PhraseFileReport &file, const FileFinding &finding);

// Why a file whose name is no UTF-8 is no slot's file, in a sentence.
QString describeMisnamed(const MisnamedFile &file);

// Why a template can never pass, in a sentence.
QString describeReason(const TemplateReason &reason);
// The stable name of a reason's kind in the JSON, e.g. "line-cannot-reach".
QString reasonKindName(TemplateReason::Kind kind);

// The command that converts a file in UTF-8 or UTF-16 to Windows-1251.
QString conversionCommand(const PhraseFileReport &file);

} // namespace Vellicor
