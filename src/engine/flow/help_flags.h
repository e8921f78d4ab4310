#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>

namespace vedalin {

// The five kinds of help a question can offer: characters 1..5 of its help
// flags, each "0" not offered, "1" offered, "2" used.
enum class HelpKind : int {
    Hint = 1,     // "?" removes a wrong option
    QuestionHelp, // help material for the question
    AnswersHelp,  // help material for the answers
    GeneralHelp,  // further help material
    Explanation,  // "Обясни"
};

inline constexpr int helpKindCount = 5;

inline constexpr QChar helpNotOffered = u'0';
inline constexpr QChar helpOffered = u'1';
inline constexpr QChar helpUsed = u'2';

inline QString noHelpFlags() {
    return QStringLiteral("00000");
}

// Flags as a file holds them: one for each kind, each not offered, offered
// or used.
inline bool validHelpFlags(QStringView flags) {
    return flags.size() == helpKindCount && std::all_of(flags.begin(), flags.end(), [](QChar c) {
               return c >= helpNotOffered && c <= helpUsed;
           });
}

// Marks a kind offered unless it already is (a flag never goes back).
inline void offerHelp(QString& flags, HelpKind kind) {
    const int i = int(kind) - 1;
    if (i < flags.size() && flags[i] == helpNotOffered) {
        flags[i] = helpOffered;
    }
}

inline void useHelp(QString& flags, HelpKind kind) {
    const int i = int(kind) - 1;
    if (i < flags.size()) {
        flags[i] = helpUsed;
    }
}

} // namespace vedalin
