#pragma once

#include <QChar>
#include <QString>
#include <functional>

namespace vedalin {

// c when it is still free in the pool (and then marks it taken with "0"),
// "0" otherwise.
QChar Take_Digit(QString& digit_pool, QChar c);

// The order of the answer options: option_count digits, the k-th naming the
// authored option shown in slot k. Authored order unless shuffled.
QString shuffleOptions(int option_count, bool shuffled, const std::function<double()>& random,
                       QString& digit_pool);

// The labelling styles of the answer slots.
enum OptionLabelStyle : int {
    BlankLabel = 0,
    DashLabel,
    StarLabel,
    DigitDotLabel,
    DigitParenLabel,
    LatinCapitalLabel,
    LatinSmallLabel,
    CyrillicCapitalLabel,
    CyrillicSmallLabel,
    RomanCapitalLabel,
    RomanSmallLabel,
};

// The five-character label of slot k (1..6) in a labelling style 0..10. A
// style outside 0..10 numbers the slots with digits, as style 3 does, so the
// student can still tell the options apart.
QString Option_Label(int style, int slot);

// The label of slot k as a screen reader says it: its letter, numeral or
// digit without the stop or bracket; the slot's number for the styles that
// show none (a blank, a dash, a star), so that the student still hears which
// key chooses it.
QString spokenLabel(int style, int slot);

} // namespace vedalin
