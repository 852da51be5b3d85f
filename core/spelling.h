// SPDX-License-Identifier: GPL-3.0-or-later

// Spelling of the phrase base, checked by the Russian Hunspell dictionary.
//
// libhunspell is loaded at run time, so that the programs start and the other
// checks run on a system without it; the dictionary is the one the system
// ships (hunspell-ru). Words the dictionary lacks but that are right go into
// a short word list beside the base, Spelling.txt, kept like the phrase files
// (Windows-1251, one word per line).
//
// What counts as known, for a word of Cyrillic letters:
// - the dictionary knows it as written; Hunspell itself accepts a capitalised
//   or upper-case form of a lower-case entry, but a proper name written in
//   lower case stays unknown, as it is a fault in the phrase;
// - or the dictionary knows it with ё and е exchanged (every ё as е, or one
//   е as ё): е for ё is ordinary Russian print, and a dictionary may list
//   only one of the two forms;
// - or the word list has it, in any case and with ё and е taken as one;
// - a hyphenated word is known as a whole, or when each of its parts is;
//   when it is not, the whole word is reported, as it stands in the line;
// - a run of letters longer than Dictionary::kMaxLetters is no word (the
//   line has lost its spaces, most likely): it is not looked up, and is
//   reported on its own, unless the word list has the word.
// Words without a Cyrillic letter are left to the base checker, which
// reports Latin words on its own.
#pragma once

#include "dataerror.h"
#include "layout.h"

#include <QLatin1StringView>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

namespace Vellicor {

inline constexpr QLatin1StringView kDictionaryFolder("/usr/share/hunspell");
inline constexpr QLatin1StringView kDictionaryLanguage("ru_RU");
// What to install on Debian when the dictionary or the library is missing.
inline constexpr QLatin1StringView kDictionaryPackage("hunspell-ru");
inline constexpr QLatin1StringView kLibraryPackage("libhunspell-1.7-0");

inline QString spellingPath(const QString &dataDir)
{
    return dataDir + u'/' + kSpellingFile;
}

// The words of a line: runs of letters, two runs joined by a single hyphen
// making one word ("чуть-чуть"). Only words with a Cyrillic letter.
QStringList spellingWords(QStringView line);

// The form in which the word list compares words: lower case, ё as е.
QString foldedWord(QStringView word);

// A shared library to try, as QLibrary takes it (version -1: no version).
struct LibraryName
{
    QString name;
    int version = -1;
};
QList<LibraryName> defaultHunspellLibraries();

// One Hunspell dictionary, loaded once and asked for many words.
class Dictionary
{
public:
    // Longer words are never looked up: no Russian word comes near it, and a
    // look-up tries every е→ё exchange, so its cost grows with the square of
    // the length.
    static constexpr qsizetype kMaxLetters = 64;

    enum class Status
    {
        Loaded,
        NoLibrary,    // libhunspell could not be loaded or lacks its functions
        NoDictionary, // the .aff/.dic pair is missing, unreadable or refused
    };

    explicit Dictionary(const QString &folder = kDictionaryFolder,
                        const QString &language = kDictionaryLanguage,
                        const QList<LibraryName> &libraries = defaultHunspellLibraries());
    ~Dictionary();
    Dictionary(const Dictionary &) = delete;
    Dictionary &operator=(const Dictionary &) = delete;

    Status status() const;
    QString path() const;     // the .dic file
    QString encoding() const; // from the SET line of the .aff
    // The word as written, or with ё and е exchanged; a hyphenated word is
    // not split here. False for a word longer than kMaxLetters.
    bool knows(QStringView word) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

struct UnknownWord
{
    QString file; // the phrase file's name, e.g. "ON.txt"
    qsizetype line = 0;
    QString word;
};

// A run of letters too long to be a word, which is not looked up.
struct LongWord
{
    static constexpr qsizetype kShownLetters = 24;

    QString file;
    qsizetype line = 0;
    QString start;         // its first kShownLetters letters
    qsizetype letters = 0; // the longest of its runs of letters
};

struct SpellingReport
{
    static constexpr qsizetype kMaxUnknown = 500;

    enum class Status
    {
        Checked,
        NoLibrary,
        NoDictionary,
    };

    Status status = Status::Checked;
    QString package;        // what to install when not Checked
    QString dictionaryPath; // the .dic looked for
    QString wordListPath;   // DATA/Spelling.txt
    bool wordListPresent = false;
    DataError wordListError; // set when it is there but cannot be read
    qsizetype wordListWords = 0;
    bool wordListUtf8 = false;  // written in UTF-8, so its words are not matched
    QList<UnknownWord> unknown; // the first kMaxUnknown, in file then line order, once per line
    qsizetype unknownCount = 0; // all of them
    QList<LongWord> tooLong;    // the same for words longer than Dictionary::kMaxLetters
    qsizetype tooLongCount = 0;

    bool isClean() const
    {
        return status == Status::Checked && unknownCount == 0 && tooLongCount == 0;
    }
};

// The words of DATA/Spelling.txt, folded. No such file is fine: present is
// false.
struct WordList
{
    QSet<QString> words;
    bool present = false;
    bool utf8 = false; // a line with Cyrillic reads as UTF-8, not Windows-1251
    DataError error;
};
WordList loadWordList(const QString &path);

// Checks the phrase files of the given slots in DATA/DBFiles, in that order.
// Files that cannot be read are skipped: the base checker reports them.
SpellingReport checkSpelling(const QString &dataDir, const QStringList &slotNames,
                             const Dictionary &dictionary);
SpellingReport checkSpelling(const QString &dataDir, const QStringList &slotNames,
                             const QString &dictionaryFolder = kDictionaryFolder);

} // namespace Vellicor
