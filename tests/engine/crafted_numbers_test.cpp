// Numbers a student or a forger can put where the program reads its content
// and its journals: a weight of 46 digits, a weight that is no number, a
// count of lists or items no pack can hold. Each reader takes only the
// numbers the program counts with, before it uses or allocates anything for
// them; the scoring of what gets through stays within its 16 bits.
#include "content/program_pack.h"
#include "content_fixtures.h"
#include "journal_registration.h"
#include "results/answer_journal.h"
#include "results/answer_journal_reader.h"
#include "scoring/scoring.h"

#include <QBuffer>
#include <QDataStream>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace vedalin;
using vedalin::testing::journalRegistration;
using vedalin::testing::makeContent;

namespace {

// A ceiling on the program's address space while it lives: an allocation
// that a crafted count asks for fails at once instead of being granted by
// overcommit and never touched.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(rlim_t extra_bytes) {
        EXPECT_EQ(getrlimit(RLIMIT_AS, &before_), 0);
        rlim_t used = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            unsigned long pages = 0;
            if (std::fscanf(f, "%lu", &pages) == 1) {
                used = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
            }
            std::fclose(f);
        }
        struct rlimit limit = before_;
        limit.rlim_cur = used + extra_bytes;
        EXPECT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &before_); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    struct rlimit before_ {};
};

constexpr rlim_t oneGiB = rlim_t(1) << 30;

// Ten questions of weight 1; question 3's key or weight as the row has it.
TestContent crafted(OtgoworiList list, const QString& text) {
    TestContent content = makeContent(QStringLiteral("10"), QStringLiteral("3"), 10);
    QStringList items{QStringLiteral("0 заглавен ред")};
    for (int q = 1; q <= 10; ++q) {
        items << (q == 3 ? text : QStringLiteral("1"));
    }
    content.setList(Family::Otgowori, list, items);
    return content;
}

// The content as a program packed with it reads it: the checksum made to
// match, as a forger would make it.
PackReading packed(const QByteArray& content_bytes) {
    const QByteArray executable(4096, 'x');
    QBuffer file;
    file.setData(executable + packTail(content_bytes, executable.size()));
    file.open(QIODevice::ReadOnly);
    return readPack(file, executable.size());
}

// The journal of a run of that content, registered as the program registers
// it (keys and weights of every question), two questions shown, one right.
JournalReading journalOf(const TestContent& content) {
    QStringList keys;
    QStringList weights;
    for (int q = 1; q <= 10; ++q) {
        keys << keyItem(content, q);
        weights << weightItem(content, q);
    }
    JournalRegistration r = journalRegistration(keys, weights);
    r.mandatory_count = 5;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ABC.0AJ"));
    {
        AnswerJournal journal(path);
        QString error;
        EXPECT_TRUE(journal.open(&error)) << error.toStdString();
        journal.registration(r);
        journal.questionShown(1, 3, 1, QStringLiteral("00000"));
        journal.answer(3, 1, 1, 1);
        journal.questionShown(2, 4, 1, QStringLiteral("00000"));
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return readJournal(file.readAll());
}

// Serialized content whose first count (the header family's lists, or the
// items of its first list) is the given one, the rest as a real pack has it.
QByteArray withCount(bool of_items, quint32 count) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << quint32(0x56454443) << quint32(1);
    if (of_items) {
        out << quint32(1) << count;
    } else {
        out << count;
    }
    // What a real list would go on with: a few texts, far fewer than asked.
    for (int i = 0; i < 8; ++i) {
        out << QStringLiteral("текст");
    }
    return bytes;
}

} // namespace

TEST(CraftedNumbers, NoReaderTakesANumberTheProgramCannotCountWith) {
    const QString huge = QStringLiteral("1") + QString(45, u'0');
    const struct Case {
        const char* what;
        OtgoworiList list;
        QString text;
        bool counted; // a number the program counts with
    } cases[] = {
        {"a weight of 1", WeightList, QStringLiteral("1"), true},
        {"a weight of 0: the question does not count", WeightList, QStringLiteral("0"), true},
        {"the heaviest weight", WeightList, QStringLiteral("1000"), true},
        {"a weight of 2.5 with blanks", WeightList, QStringLiteral(" 2.5 "), true},
        {"a weight of 1 and 45 zeros", WeightList, huge, false},
        {"a weight just above the heaviest", WeightList, QStringLiteral("1000.5"), false},
        {"a negative weight", WeightList, QStringLiteral("-5"), false},
        {"a weight in letters", WeightList, QStringLiteral("abc"), false},
        {"an empty weight", WeightList, QString(), false},
        {"a weight in hexadecimal", WeightList, QStringLiteral("0x10"), false},
        {"a weight with an exponent", WeightList, QStringLiteral("1e3"), false},
        {"a key of the fourth option of three", AnswerKeyList, QStringLiteral("4"), true},
        {"a key of the sixth option", AnswerKeyList, QStringLiteral("6"), true},
        {"a key of 0", AnswerKeyList, QStringLiteral("0"), false},
        {"a key beyond six options", AnswerKeyList, QStringLiteral("7"), false},
        {"a key between two options", AnswerKeyList, QStringLiteral("1.5"), false},
        {"a key of 46 digits", AnswerKeyList, huge, false},
        {"an empty key", AnswerKeyList, QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TestContent content = crafted(c.list, c.text);
        // The program's reader of its pack.
        const PackReading pack = packed(content.serialize());
        EXPECT_EQ(pack.state, c.counted ? PackReading::State::Packed : PackReading::State::Damaged);
        if (!c.counted) {
            EXPECT_EQ(pack.damage, PackDamage::BadContent);
        }
        // The journal's reader.
        const JournalReading journal = journalOf(content);
        EXPECT_EQ(journal.run.has_value(), c.counted);
        if (!c.counted) {
            ASSERT_EQ(journal.problems.size(), 1);
            EXPECT_TRUE(journal.problems[0].startsWith(
                QStringLiteral("ред 1: регистрацията съдържа %1 „%2“ на въпрос 3, каквито "
                               "програмата не записва")
                    .arg(c.list == WeightList ? QStringLiteral("тежест")
                                              : QStringLiteral("верен отговор"),
                         c.text)))
                << journal.problems[0].toStdString();
        }
        // Scoring, whatever reaches it: the nine questions of weight 1
        // right, question 3 wrong; a weight it does not count with counts 0.
        AnswerSheet sheet;
        sheet.given_answer.fill(-1);
        sheet.correct_answer.fill(-1);
        for (int q = 1; q <= 10; ++q) {
            sheet.given_answer[q] = sheet.correct_answer[q] = 1;
        }
        sheet.given_answer[3] = 2;
        ScoringInput in;
        in.upper_position = 10;
        in.question_count = 10;
        in.sheet = &sheet;
        const double weight = c.list == WeightList && c.counted ? c.text.toDouble() : 1;
        const int expected = c.list == WeightList && !c.counted ? 100 : int(900 / (9 + weight));
        EXPECT_EQ(weightedPercent(in, content), expected);
    }
}

TEST(CraftedNumbers, AHintPenaltyBelowZeroKeepsThePercentageInSixteenBits) {
    // The hint's penalty (HintPenalty) is any 16-bit number a configuration
    // file holds: -32768 makes a hinted right answer worth 328.68 times its
    // weight.
    const TestContent content = makeContent(QStringLiteral("10"), QStringLiteral("3"), 10);
    AnswerSheet sheet;
    sheet.given_answer.fill(-1);
    sheet.correct_answer.fill(-1);
    for (int q = 1; q <= 10; ++q) {
        sheet.given_answer[q] = sheet.correct_answer[q] = 2;
        sheet.hint_used[q] = 1;
    }
    ScoringInput in;
    in.upper_position = 10;
    in.question_count = 10;
    in.hint_penalty = -32768;
    in.sheet = &sheet;
    EXPECT_EQ(weightedPercent(in, content), 32767);
}

TEST(CraftedNumbers, APacksCountsAreCheckedBeforeAnythingIsMadeForThem) {
    const struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        // 805 million lists of the header's family: 18.5 GB of lists.
        {"lists beyond the family's", withCount(false, 0x30000000)},
        // A family of one list that claims 805 million texts.
        {"texts beyond the bytes left", withCount(true, 0x30000000)},
        {"the largest count there is", withCount(true, 0xFFFFFFFF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AddressSpaceLimit limit(oneGiB);
        PackReading reading;
        EXPECT_NO_THROW(reading = packed(c.bytes));
        EXPECT_EQ(reading.state, PackReading::State::Damaged);
        EXPECT_EQ(reading.damage, PackDamage::BadContent);
    }
    // A real content reads, under the same limit.
    const AddressSpaceLimit limit(oneGiB);
    EXPECT_EQ(packed(makeContent(QStringLiteral("70"), QStringLiteral("6"), 69).serialize()).state,
              PackReading::State::Packed);
}
