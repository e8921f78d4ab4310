#pragma once

// What the importer and the packer both warn of in a question's texts: the
// program shows them as plain text, so what a bank meant otherwise the
// student sees wrongly.

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace vedalin {

// The first TeX formula of a text, as written: \( … \), \[ … \], $$ … $$, or
// $ … $ with no blank inside either dollar and no digit after the closing one
// (so "5 $ или 10 $" and "$5 или $10" are prices, not a formula). The program
// has no formula renderer: the student sees the marks as they are. nullopt
// when the text holds none.
inline std::optional<QString> rawTexFormula(const QString& text) {
    // The longest inline formula taken for one; a longer run between two
    // dollars is more likely prose.
    constexpr int longestInline = 200;
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("\\\\\\(.+?\\\\\\)"),
                           QRegularExpression::DotMatchesEverythingOption),
        QRegularExpression(QStringLiteral("\\\\\\[.+?\\\\\\]"),
                           QRegularExpression::DotMatchesEverythingOption),
        QRegularExpression(QStringLiteral("\\$\\$.+?\\$\\$"),
                           QRegularExpression::DotMatchesEverythingOption),
        QRegularExpression(
            QStringLiteral("(?<![\\\\$])\\$(?=[^\\s$])[^$\\n]{0,%1}?[^\\s\\\\$]\\$(?![\\d$])")
                .arg(longestInline)),
    };
    for (const QRegularExpression& pattern : patterns) {
        if (const QRegularExpressionMatch m = pattern.match(text); m.hasMatch()) {
            return m.captured();
        }
    }
    return std::nullopt;
}

// A formula shown in a message: on one line, at most shownLength characters.
inline QString shownFormula(const QString& formula) {
    constexpr int shownLength = 40;
    const QString line = formula.simplified();
    return line.size() > shownLength ? line.left(shownLength) + QStringLiteral("…") : line;
}

// The first two options (indexes) the student cannot tell apart: the same
// words, blanks and letter case aside. nullopt when every option differs.
inline std::optional<std::pair<int, int>> equalOptions(const QStringList& options) {
    QStringList shown;
    for (const QString& option : options) {
        shown << option.simplified().toCaseFolded();
    }
    for (int i = 0; i < shown.size(); ++i) {
        for (int j = i + 1; j < shown.size(); ++j) {
            if (!shown[i].isEmpty() && shown[i] == shown[j]) {
                return std::pair(i, j);
            }
        }
    }
    return std::nullopt;
}

} // namespace vedalin
