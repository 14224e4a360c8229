/*
 * Keeps the keyword check list and the checked keywords in step with two text files in the working
 * folder. LoadCheckedKeywords runs first and sets KeywordsLoaded. That flag decides whether
 * PrepareKeywords reads the list file or seeds both files from the built-in keywords. SortedRows
 * and KeywordInsertPosition keep rows in case-insensitive, locale-aware order, and SaveKeywordRows
 * writes them back and refreshes CheckedKeywords.
 */
#include "Keywords.h"

#include "Settings.h"
#include "TextFile.h"

#include <algorithm>

QString KeywordListFile() {
    return WorkingFolder() + QStringLiteral("/KeywordList.txt");
}
QString KeywordCheckedListFile() {
    return WorkingFolder() + QStringLiteral("/KeywordCheckedList.txt");
}

namespace {
// Both sides are lower-cased before the locale comparison, so "Sex" and "sex" compare equal and
// neither is less.
bool KeywordLess(const QString& a, const QString& b) {
    return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
}

KeywordRows SortedRows(QStringList texts, bool checked) {
    // A stable sort keeps texts that differ only in case in their input order.
    std::stable_sort(texts.begin(), texts.end(), KeywordLess);
    KeywordRows rows;
    rows.reserve(texts.size());
    for (const QString& text : texts)
        rows.append({text, checked});
    return rows;
}
} // namespace

qsizetype KeywordInsertPosition(const KeywordRows& rows, const QString& text) {
    // upper_bound puts the text after any row that compares equal; with rows "casino", "sex" and
    // text "porn" it returns 1.
    const auto at = std::upper_bound(
        rows.begin(), rows.end(), text,
        [](const QString& t, const KeywordRow& row) { return KeywordLess(t, row.Text); });
    return at - rows.begin();
}

void LoadCheckedKeywords() {
    QStringList lines;
    KeywordsLoaded = ReadTextLines(KeywordCheckedListFile(), lines) == TextFileStatus::Ok;
    CheckedKeywords = lines;
}

KeywordRows PrepareKeywords() {
    if (KeywordsLoaded) {
        QStringList lines;
        // An unreadable list file falls back to the built-in keywords, still unticked.
        if (ReadTextLines(KeywordListFile(), lines) == TextFileStatus::Ok)
            return SortedRows(lines, false);
        return SortedRows(DefaultKeywords, false);
    }
    // First run: every built-in keyword is checked.
    const KeywordRows rows = SortedRows(DefaultKeywords, false);
    CheckedKeywords.clear();
    for (const KeywordRow& row : rows)
        CheckedKeywords << row.Text;
    // KeywordsLoaded turns true only when both files are written, so after a failed write
    // PrepareKeywords seeds them again.
    if (WriteTextLines(KeywordListFile(), CheckedKeywords) &&
        WriteTextLines(KeywordCheckedListFile(), CheckedKeywords))
        KeywordsLoaded = true;
    return rows;
}

std::optional<KeywordRows> RebuildKeywordRows() {
    if (!KeywordsLoaded)
        return std::nullopt;
    return SortedRows(CheckedKeywords, true);
}

QString KeywordEditText(const QString& typed) {
    return typed.toLower();
}

int AddKeywordRow(KeywordRows& rows, const QString& text) {
    if (text.isEmpty() || text == KeywordPrompt)
        return -1;
    for (const KeywordRow& row : rows)
        if (row.Text.compare(text, Qt::CaseInsensitive) == 0)
            return -1;
    const qsizetype at = KeywordInsertPosition(rows, text);
    rows.insert(at, {text, true});
    return static_cast<int>(at);
}

bool SaveKeywordRows(const KeywordRows& rows) {
    QStringList all, checked;
    for (const KeywordRow& row : rows) {
        all << row.Text;
        if (row.Checked)
            checked << row.Text;
    }
    if (!WriteTextLines(KeywordListFile(), all) ||
        !WriteTextLines(KeywordCheckedListFile(), checked))
        return false;
    CheckedKeywords = checked;
    return true;
}
