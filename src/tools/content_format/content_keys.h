#pragma once

// The names in a test's readable source, the content TOML: its tables and
// the keys of each, as the reader takes them and the writer writes them.

#include <QLatin1StringView>
#include <QString>
#include <array>
#include <string_view>

namespace vedalin::content_key {

// The tables: [header], [lists], [pictures] and a [[question]] each.
inline constexpr std::string_view headerTable = "header";
inline constexpr std::string_view listsTable = "lists";
inline constexpr std::string_view picturesTable = "pictures";
inline constexpr std::string_view questionTables = "question";

// [header], in the order of the header's items (HeaderItem).
inline constexpr std::string_view title = "title";
inline constexpr std::string_view subject = "subject";
inline constexpr std::string_view author = "author";
inline constexpr std::string_view code = "code";
inline constexpr std::string_view questions = "questions";
inline constexpr std::string_view options = "options";

// [lists]: the instructions before the start, the help menu's three lists,
// the authoring lines that item 0 of the key and the weights hold.
inline constexpr std::string_view instructions = "instructions";
inline constexpr std::string_view expectedResults = "expected_results";
inline constexpr std::string_view textbooks = "textbooks";
inline constexpr std::string_view materialInfo = "material_info";
inline constexpr std::string_view keyHeader = "key_header";
inline constexpr std::string_view weightHeader = "weight_header";

// [[question]] (its options under the name of the header's count).
inline constexpr std::string_view text = "text";
inline constexpr std::string_view key = "key";
inline constexpr std::string_view weight = "weight";
inline constexpr std::string_view explanation = "explanation";
inline constexpr std::string_view help = "help";
inline constexpr std::string_view answersHelp = "answers_help";
inline constexpr std::string_view generalHelp = "general_help";
inline constexpr std::string_view picture = "picture";
inline constexpr std::string_view explanationPicture = "explanation_picture";

// [pictures] (the title picture under the name of the header's title).
inline constexpr std::string_view questionFlags = "question_flags";
inline constexpr std::string_view explanationFlags = "explanation_flags";

// The keys each table may hold, in the order the writer writes them.
inline constexpr std::array fileKeys = {headerTable, listsTable, picturesTable, questionTables};
inline constexpr std::array headerKeys = {title, subject, author, code, questions, options};
inline constexpr std::array listsKeys = {instructions, expectedResults, textbooks,
                                         materialInfo, keyHeader,       weightHeader};
inline constexpr std::array questionKeys = {
    text, options,     key,         weight,  explanation,
    help, answersHelp, generalHelp, picture, explanationPicture};
inline constexpr std::array picturesKeys = {title, questionFlags, explanationFlags};

// A name as a message shows it.
inline QString shown(std::string_view name) {
    return QLatin1StringView(name.data(), qsizetype(name.size())).toString();
}

} // namespace vedalin::content_key
