// Number and text helpers shared by the scan figures, the list pages and the viewers.
#pragma once

#include <QString>

// A number in the user's locale: thousands separators, no decimals, right-aligned in a
// field of at least nine characters.
QString FormatNumber9(qint64 value);
// The text without its leading blanks, but never shorter than one character.
QString TrimLeadingBlanks(const QString& text);
