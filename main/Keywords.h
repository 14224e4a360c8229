// Suspicious keywords: the built-in list, the two keyword files in the working folder and
// the model behind the keyword check list (rows kept sorted, each ticked or not).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

inline const QStringList DefaultKeywords = {
    "amateur",  "betting",   "blowjob", "blowqueen", "busty",  "casino",  "cock",
    "copulate", "copulator", "cunt",    "deviant",   "erotic", "excrete", "excretor",
    "facial",   "fuck",      "gamble",  "gambling",  "hotbod", "nympho",  "porn",
    "prick",    "pussie",    "pussy",   "sex",       "suck",   "tits",    "tranny",
};
// The edit's initial text; leaving the edit with it (or with nothing) adds no keyword.
inline const QString KeywordPrompt = QStringLiteral("enter new words here");

QString KeywordListFile();        // every row, ticked or not
QString KeywordCheckedListFile(); // the ticked rows

struct KeywordRow {
    QString Text;
    bool Checked = false;
    bool operator==(const KeywordRow&) const = default;
};
using KeywordRows = QList<KeywordRow>;

// Start-up: CheckedKeywords from the checked list file; KeywordsLoaded tells whether it
// could be read.
void LoadCheckedKeywords();

// Window creation: the rows the keyword list starts with, unticked. After a first run they
// are the file's rows; on the first run (KeywordsLoaded false) the built-in keywords become
// the checked keywords and both files are written (KeywordsLoaded true once they are).
KeywordRows PrepareKeywords();

// Each showing of the keyword page: the checked keywords, sorted, all ticked. nullopt while
// KeywordsLoaded is false (the list keeps what it shows).
std::optional<KeywordRows> RebuildKeywordRows();

// Text typed into the keyword edit as it is to stand there: lower case.
QString KeywordEditText(const QString& typed);

// Adds text as a ticked row at its sorted place. Nothing is added for an empty text, the
// prompt, or a text that a row already holds regardless of case. Returns the new row's
// index, or -1.
int AddKeywordRow(KeywordRows& rows, const QString& text);

// Writes every row to the list file, then the ticked rows to the checked list file, and
// makes CheckedKeywords the ticked rows. A failed write skips the rest (false).
bool SaveKeywordRows(const KeywordRows& rows);

// The sorted place of a text among rows: case-insensitive order, after equal rows.
qsizetype KeywordInsertPosition(const KeywordRows& rows, const QString& text);
