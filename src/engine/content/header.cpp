#include "content/header.h"

#include "content/content_store.h"

#include <algorithm>

namespace vedalin {

long long leadingNumber(const QString& text) {
    constexpr long long saturation = 1'000'000'000;
    int i = 0;
    while (i < text.size() && text[i] == u' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = std::min(saturation, value * 10 + (text[i].unicode() - u'0'));
    }
    return negative ? -value : value;
}

int clampedQuestionCount(const QString& text) {
    return int(std::clamp<long long>(leadingNumber(text), minQuestions, maxQuestions));
}

int clampedOptionCount(const QString& text) {
    return int(std::clamp<long long>(leadingNumber(text), minOptions, maxOptions));
}

QString headerItem(const TestContent& content, HeaderItem item) {
    return content.item(Family::List_awtori, 0, item);
}

QString testCodeOf(const TestContent& content) {
    return headerItem(content, HeaderCode).toUpper();
}

} // namespace vedalin
