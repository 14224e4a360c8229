// Finds the web site a cookie file came from by searching its lines for a host name.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// True, with the host name in origin, when the line holds domain (case-sensitive) right
// after a run of host characters ("A" to "z" in code order, digits, "-" and "."). Only the
// first occurrence of domain is looked at; origin is the run followed by domain.
bool FindCookieOrigin(const QString& line, const QString& domain, QString& origin);

// Tries ".com", ".net", ".org", ".edu" in that order on a line that holds a ".".
bool FindOriginInLine(const QString& line, QString& origin);

// The first origin of the text's lines, in line order; empty when no line holds one.
QString FindOriginInText(const QByteArray& text);

// Same for a file read line by line; nullopt when the file cannot be read.
std::optional<QString> FindOriginInFile(const QString& path);
