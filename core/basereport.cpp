// SPDX-License-Identifier: GPL-3.0-or-later

#include "basereport.h"

#include "composer.h"
#include "layout.h"
#include "misnamedfiles.h"
#include "phrasescan.h"
#include "templatefit.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

namespace Vellicor {

namespace {

// The templates 1 to kTemplateCount as Templates.txt has them.
bool loadTemplates(const QString &dataDir, BaseReport *report, QList<TemplateShape> *shapes)
{
    for (int n = 1; n <= kTemplateCount; ++n) {
        TemplateReport t;
        t.number = n;
        const FoundTemplate loaded = loadTemplate(dataDir, n);
        if (loaded.error.isSet()) {
            report->error = loaded.error;
            return false;
        }
        t.found = loaded.found;
        t.text = loaded.text;
        // A template that is not found still gets an empty shape, so that shapes[i] and
        // report->templates[i] belong to the same template. usersOfSlots() and checkBase() go
        // through both by one index.
        shapes->append(t.found ? templateShape(t.text) : TemplateShape{});
        report->templates.append(t);
    }
    return true;
}

// Asks the system directly, since QDir lists an unreadable folder as if it were empty. The order
// gives the most exact reason: the folder's absence, then something else under its name, then
// missing rights, where reading lists the names and searching opens the files.
bool phraseFolderReadable(const QString &dataDir, DataError &error)
{
    const QString folder = phraseFolderPath(dataDir);
    const QByteArray name = QFile::encodeName(folder);
    struct stat info;
    int failed = 0;
    if (::stat(name.constData(), &info) != 0)
        failed = errno;
    else if (!S_ISDIR(info.st_mode))
        failed = ENOTDIR;
    else if (::access(name.constData(), R_OK | X_OK) != 0)
        failed = errno;
    if (failed == 0)
        return true;
    error = fromErrno(folder, failed, FileOperation::ReadingFolder);
    return false;
}

// Template numbers by slot name.
QHash<QString, QList<int>> usersOfSlots(const BaseReport &report,
                                        const QList<TemplateShape> &shapes)
{
    QHash<QString, QList<int>> usedBy;
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        for (const QString &name : shapes[i].slots) {
            QList<int> &users = usedBy[name];
            // Templates come in rising order, so a look at the last number is enough to avoid
            // doubles: if template 3 names a slot twice, the second time finds 3 at the back.
            if (users.isEmpty() || users.back() != report.templates[i].number)
                users.append(report.templates[i].number);
        }
    }
    return usedBy;
}

// The files the templates name, and those in DBFiles that no template names.
QStringList fileNames(const QString &dataDir, const QHash<QString, QList<int>> &usedBy)
{
    QStringList names = usedBy.keys();
    const QStringList present =
        QDir(phraseFolderPath(dataDir))
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &file : present) {
        // A file that a template names is in the list already, so only the others are added and no
        // name comes twice.
        if (file.endsWith(kPhraseSuffix) && !usedBy.contains(file.chopped(kPhraseSuffix.size())))
            names.append(file.chopped(kPhraseSuffix.size()));
    }
    // The keys of a hash come in no fixed order; sorting keeps the report the same from run to
    // run.
    std::sort(names.begin(), names.end());
    return names;
}

// Reads one file, once, as a draw would read it.
PhraseScan scanSlot(const QString &dataDir, const QString &name)
{
    PhraseScan scan;
    scan.table.error = slotNameError(dataDir, name);
    // A name with an error is never opened; its error stays in the table, where fileReport() finds
    // it.
    if (!scan.table.error.isSet())
        scan = scanPhraseFile(phrasePath(dataDir, name));
    return scan;
}

PhraseFileReport fileReport(const QString &dataDir, const QString &name, const PhraseScan &scan,
                            const QList<int> &usedBy)
{
    PhraseFileReport file;
    file.name = name;
    file.path = phrasePath(dataDir, name);
    file.usedBy = usedBy;
    // An unreadable file gets the error and a finding of its own kind, while its line and vowel
    // figures keep their defaults. The finding has no detail, as the reason is in file.error.
    if (scan.table.readable) {
        file.lines = scan.lines;
        file.vowels = scan.vowels;
        file.findings = scan.findings;
    } else {
        file.error = scan.table.error;
        FileFinding unreadable;
        unreadable.kind = FindingKind::Unreadable;
        file.findings.append(unreadable);
    }
    if (usedBy.isEmpty()) {
        FileFinding unused;
        unused.kind = FindingKind::UnusedFile;
        file.findings.append(unused);
    }
    return file;
}

void insertInOrder(QList<FileFinding> *findings, const FileFinding &finding)
{
    // Goes before the first finding of a later kind and after those of the same kind, so the order
    // of FindingKind is the order in the report. The list must already be in that order.
    const auto at = std::find_if(findings->begin(), findings->end(),
                                 [&](const FileFinding &f) { return f.kind > finding.kind; });
    findings->insert(at, finding);
}

} // namespace

QString Combinations::toString() const
{
    // The loop below would give an empty string for zero. It takes digits from the low end, so 120
    // grows as "0", "20", "120".
    if (value == 0)
        return QStringLiteral("0");
    QString digits;
    for (WideCount rest = value; rest != 0; rest /= 10)
        digits.prepend(QChar(u'0' + int(rest % 10)));
    return digits;
}

const FileFinding *PhraseFileReport::finding(FindingKind kind) const
{
    // Returns the first of its kind, or null. The pointer leads into this report's own list and
    // holds only until that list changes.
    for (const FileFinding &f : findings) {
        if (f.kind == kind)
            return &f;
    }
    return nullptr;
}

bool PhraseFileReport::isFault() const
{
    // A file no template uses is never a fault, even when unreadable or empty, because no poem
    // waits for it.
    return !usedBy.isEmpty() && (error.isSet() || lines == 0);
}

bool BaseReport::isGood() const
{
    // Must come first: after an error the lists may be empty, and the loops below would find
    // nothing wrong. Misnamed files and findings that are no fault do not count against the base.
    if (error.isSet())
        return false;
    for (const TemplateReport &t : templates) {
        if (!t.canPass())
            return false;
    }
    for (const PhraseFileReport &file : files) {
        if (file.isFault())
            return false;
    }
    return true;
}

BaseReport checkBase(const QString &dataDir)
{
    BaseReport report;
    report.dataDir = dataDir;
    QList<TemplateShape> shapes;
    if (!loadTemplates(dataDir, &report, &shapes))
        return report;
    if (!phraseFolderReadable(dataDir, report.error)) {
        // These templates were loaded but not yet fitted to any phrases, so their figures would
        // mean nothing beside the error.
        report.templates.clear();
        return report;
    }

    for (const QByteArray &name : nonUtf8FileNames(phraseFolderPath(dataDir), kPhraseSuffix)) {
        // A new decoder for each name, so that no state passes from one to the next. The raw bytes
        // are kept beside the reading as Windows-1251.
        QStringDecoder windows1251("windows-1251");
        report.misnamed.append({name, windows1251(name)});
    }

    const QHash<QString, QList<int>> usedBy = usersOfSlots(report, shapes);
    SlotTables tables;
    // Scans and report.files grow together, one entry per name, because the last loop pairs them
    // by index. Each scan serves both the file's report and the tables for the templates.
    QList<PhraseScan> scans;
    for (const QString &name : fileNames(dataDir, usedBy)) {
        scans.append(scanSlot(dataDir, name));
        tables.insert(name, scans.back().table);
        report.files.append(fileReport(dataDir, name, scans.back(), usedBy.value(name)));
    }

    // Starts only when every table is in, since a template may draw on several files.
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        TemplateReport &t = report.templates[i];
        if (t.found) {
            fitTemplate(&t, shapes[i], tables);
        } else {
            TemplateReason missing;
            missing.kind = TemplateReason::Kind::NotInFile;
            missing.count = t.number;
            t.reasons.append(missing);
            // Infinity stands for no passing candidate, which candidates() writes as a dash.
            t.expectedCandidates = std::numeric_limits<double>::infinity();
        }
    }

    // Where no template can pass, the templates' own reasons say why.
    const QHash<QString, quint8> usable = usableVowels(report.templates);
    // A second pass over the files, because which vowel counts are usable is known only after all
    // templates are fitted. Files with no entry there, unreadable files and empty ones are passed
    // over.
    for (qsizetype i = 0; i < report.files.size(); ++i) {
        PhraseFileReport &file = report.files[i];
        const auto fits = usable.constFind(file.name);
        if (fits == usable.constEnd() || !scans[i].table.readable || scans[i].lines == 0)
            continue;
        const FileFinding finding = neverInPoem(scans[i], fits.value());
        if (finding.count > 0)
            insertInOrder(&file.findings, finding);
    }
    return report;
}

} // namespace Vellicor
