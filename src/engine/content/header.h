#pragma once

#include <QString>

namespace vedalin {

class TestContent;

// Item indexes of the header, List_awtori(0).
enum HeaderItem {
    HeaderTitle = 0,
    HeaderSubject,
    HeaderAuthor,
    HeaderCode,
    HeaderQuestions,
    HeaderOptions
};

inline constexpr int minQuestions = 5;
inline constexpr int maxQuestions = 70;
inline constexpr int minOptions = 2;
inline constexpr int maxOptions = 6;

// The leading decimal number of a header count (blanks and a sign allowed in
// front); anything that does not start with a number reads 0. Saturates
// instead of overflowing, since only the clamped value matters.
long long leadingNumber(const QString& text);

int clampedQuestionCount(const QString& text);
int clampedOptionCount(const QString& text);

QString headerItem(const TestContent& content, HeaderItem item);

// The test's code as the program uses it: the header's code upper-cased. It
// names the test's files and begins every line of its result file.
QString testCodeOf(const TestContent& content);

} // namespace vedalin
