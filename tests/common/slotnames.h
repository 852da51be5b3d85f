// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "candidate.h"

#include <QStringList>

// Every slot a template draws, in order, as the core expands it; the tests
// that enumerate draws build their own tables from this.
inline QStringList slotNamesOf(const QString &text)
{
    QStringList names;
    QString ignored;
    Vellicor::expandTemplate(
        text,
        [&](const QString &name, QString *phrase) {
            names.append(name);
            phrase->clear();
            return true;
        },
        &ignored);
    return names;
}
