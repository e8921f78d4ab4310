/*
 * Checks a test's content against what the program can count, store and show, and returns the
 * problems as faults and warnings. Checker::run first works out the number of questions, the
 * number of options and the room for pictures, which the later checks read. It then checks the
 * file as a whole and afterwards each question in turn, marking every problem with the question
 * being checked. A problem never stops the other checks, so one pass lists them all. The layout
 * functions at the end compute the lab screen's geometry, and barsReachPicture decides whether
 * scrolling can uncover a whole picture.
 */
#include "content_checks.h"

#include "config/scramblers.h"
#include "content/header.h"
#include "content_keys.h"
#include "platform/windows1251.h"
#include "presentation/controls.h"
#include "presentation/layout.h"
#include "presentation/picture_geometry.h"
#include "shown_text_checks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vedalin {

namespace {

namespace key = content_key;

// A scroll bar's range is a 16-bit number of twips.
constexpr int longestOverhang = std::numeric_limits<int16_t>::max();

// Rounds to the nearest pixel, halves away from zero.
int screenPixels(int twips) {
    return int(std::lround(double(twips) / twipsPerScreenPixel));
}

QString questionWhere(int q) {
    return QStringLiteral("въпрос %1").arg(q);
}

// Made for a single run: problems_ and question_ are not reset, so a second run() would list
// everything again and mark the file's own problems with the last question. The content and the
// fit measure are held by reference and must outlive the checker.
class Checker {
public:
    Checker(const TestContent& content, const LabBoxesFit& fits) : content_(content), fits_(fits) {}

    QList<ContentProblem> run();

private:
    // The current question_ goes into the problem, so it has to be set before a check is called.
    void fault(const QString& where, const QString& field, const QString& text) {
        problems_ << ContentProblem{ContentProblem::Kind::Fault, where, field, text, question_};
    }
    void warning(const QString& where, const QString& field, const QString& text) {
        problems_ << ContentProblem{ContentProblem::Kind::Warning, where, field, text, question_};
    }

    void checkCounts();
    void checkCode();
    void checkKey(int q);
    void checkOptions(int q);
    void checkText(int q);
    void checkOptionsShown(int q);
    void checkFormulas(int q);
    void checkPicture(PictureSet set, int slot, const QString& where, const QString& field);

    const TestContent& content_;
    const LabBoxesFit& fits_;
    QList<ContentProblem> problems_;
    // The [[question]] tables of the file: the key list holds its header
    // line and one key for each.
    int questions_ = 0;
    // The header's number after clamping, not a count of the options written; checkOptions
    // compares each question with it.
    int options_ = 0;
    // Depends on options_, because the layout of the screen does.
    PictureRoom room_;
    int question_ = 0; // the question being checked; 0 before the questions
};

void Checker::checkCounts() {
    const QString declared_questions = headerItem(content_, HeaderQuestions);
    const int asked = clampedQuestionCount(declared_questions);
    // Compared as text, so a number written another way is a fault too: for 7 questions " 7 "
    // passes, but "07" does not.
    if (declared_questions.trimmed() != QString::number(questions_)) {
        QString text = QStringLiteral("„%1“, а във файла има %2 въпроса")
                           .arg(declared_questions)
                           .arg(questions_);
        // The consequence is added only when questions would be left out; a declared number that
        // is too high gets the plain message.
        if (asked < questions_) {
            text += QStringLiteral(": програмата задава само първите %1").arg(asked);
        }
        fault(key::shown(key::headerTable), key::shown(key::questions), text);
    }
    const QString declared_options = headerItem(content_, HeaderOptions);
    // options_ is the clamped reading of this same item, so a difference means that the header
    // does not hold a plainly written number within the limits.
    if (declared_options.trimmed() != QString::number(options_)) {
        fault(key::shown(key::headerTable), key::shown(key::options),
              QStringLiteral("„%1“ не е число от %2 до %3: програмата показва по %4 отговора")
                  .arg(declared_options)
                  .arg(minOptions)
                  .arg(maxOptions)
                  .arg(options_));
    }
    const struct {
        PictureSet set;
        std::string_view field;
    } flag_lists[] = {{PictureSet::Test_GraW, key::questionFlags},
                      {PictureSet::Test_GraO, key::explanationFlags}};
    for (const auto& list : flag_lists) {
        const qsizetype flags = content_.flags(list.set).size();
        // Ten questions need eleven flags. Flag 0 of the question pictures belongs to the title
        // picture, which run() checks as slot 0.
        if (flags != questions_ + 1) {
            fault(key::shown(key::picturesTable), key::shown(list.field),
                  QStringLiteral("%1 отметки, а %2 въпроса искат %3 (отметка 0 и по една за "
                                 "всеки въпрос)")
                      .arg(flags)
                      .arg(questions_)
                      .arg(questions_ + 1));
        }
    }
}

void Checker::checkCode() {
    // The program upper-cases the code and names its files by it; every
    // line of the result file begins with it, and the configuration file
    // carries it, both in Windows-1251.
    const QString code = testCodeOf(content_);
    const QString where = key::shown(key::headerTable);
    const QString field = key::shown(key::code);
    QString outside;
    for (const QChar c : code) {
        // Tested one character at a time so that the message can name the offending ones, each
        // listed once.
        if (!toWindows1251(QString(c)) && !outside.contains(c)) {
            outside += c;
        }
    }
    // The length is tried only when every character has a place in the code page, since the
    // dereference in the other branch needs a successful conversion.
    if (!outside.isEmpty()) {
        fault(where, field,
              QStringLiteral("„%1“: знаците „%2“ ги няма в Windows-1251, кодовата таблица на "
                             "файловете с резултатите и на конфигурационния файл")
                  .arg(code, outside));
    } else if (!encodeField(*toWindows1251(code))) {
        fault(where, field,
              QStringLiteral("„%1“ не се побира в конфигурационния файл: най-много %2 знака")
                  .arg(code)
                  .arg(scrambler::maxFieldLength));
    }
    // Each separator gets a fault of its own. A tab is reported once more below, as a control
    // character.
    for (const QChar separator : {u',', u'\t'}) {
        if (code.contains(separator)) {
            fault(where, field,
                  QStringLiteral("„%1“: %2 разделя полетата на файла с резултатите")
                      .arg(code, separator == u',' ? QStringLiteral("запетаята")
                                                   : QStringLiteral("табулацията")));
        }
    }
    if (code.contains(u'/') || code.contains(u'\\')) {
        fault(where, field,
              QStringLiteral("„%1“: кодът е името на файловете на теста и не може да има „/“ "
                             "или „\\“")
                  .arg(code));
    }
    if (std::any_of(code.begin(), code.end(),
                    [](QChar c) { return c.category() == QChar::Other_Control; })) {
        fault(where, field, QStringLiteral("„%1“ има нов ред или друг управляващ знак").arg(code));
    }
    // front() and back() require a string that is not empty.
    if (!code.isEmpty() && (code.front().isSpace() || code.back().isSpace())) {
        fault(where, field,
              QStringLiteral("„%1“ започва или завършва с интервал, който е и в имената на "
                             "файловете")
                  .arg(code));
    }
}

void Checker::checkKey(int q) {
    const QString key = keyItem(content_, q);
    // A key that is not a number becomes 0 and so fails the same range test as one that is out of
    // range. With 4 options "4" passes, while "0", "5" and "2.5" are faults; the comparison with
    // floor catches the last.
    const double value = strictNumber(key).value_or(0);
    if (value != std::floor(value) || value < 1 || value > options_) {
        fault(questionWhere(q), key::shown(key::key),
              QStringLiteral("„%1“ не е сред отговорите от 1 до %2: въпросът няма да има верен "
                             "отговор")
                  .arg(key)
                  .arg(options_));
    }
}

void Checker::checkOptions(int q) {
    // Item 0 is the help on the answers, not an option: a list of 5 items gives 4 options.
    const int given = content_.itemCount(Family::Distrak, q) - 1;
    if (given != options_) {
        fault(questionWhere(q), key::shown(key::options),
              QStringLiteral("%1 отговора, а в [header] са обявени %2").arg(given).arg(options_));
    }
}

void Checker::checkText(int q) {
    // As the window shows it: the position in front, at most the count.
    const QString shown =
        QStringLiteral(" %1. ").arg(questions_) + content_.item(Family::Text_wyp, q, 1);
    if (!fits_.question(shown)) {
        warning(questionWhere(q), key::shown(key::text),
                QStringLiteral("текстът не се събира в полето на въпроса на екран %1 × %2: "
                               "ученикът ще трябва да го превърта")
                    .arg(labScreenWidth)
                    .arg(labScreenHeight));
    }
}

// An option the boxes cannot show whole; two the student cannot tell apart.
void Checker::checkOptionsShown(int q) {
    const QString key = keyItem(content_, q);
    // An unreadable key gives 0, which matches no option below; checkKey has already reported it.
    const int right = int(strictNumber(key).value_or(0));
    QStringList options;
    // Starts at 1 to leave out the help item. From here on options[k - 1] is the option that the
    // key and the messages call k.
    for (int k = 1; k < content_.itemCount(Family::Distrak, q); ++k) {
        options << content_.item(Family::Distrak, q, k);
    }
    for (int k = 1; k <= options.size(); ++k) {
        // The box is told whether this is the right option, so the same text may be judged
        // differently in the two roles.
        if (!fits_.option(options[k - 1], k == right)) {
            warning(questionWhere(q), key::shown(key::options),
                    QStringLiteral("отговор %1 не се събира в полето си на екран %2 × %3: "
                                   "ученикът ще трябва да го превърта")
                        .arg(k)
                        .arg(labScreenWidth)
                        .arg(labScreenHeight));
        }
    }
    // The pair counts from 0 and the key from 1. For the pair 0 and 2 with key 3, the second
    // matches (2 + 1), so the warning about answers 1 and 3 adds that one of them is right.
    if (const std::optional<std::pair<int, int>> same = equalOptions(options)) {
        const bool one_right = right == same->first + 1 || right == same->second + 1;
        warning(questionWhere(q), key::shown(key::options),
                QStringLiteral("отговори %1 и %2 са еднакви („%3“)%4")
                    .arg(same->first + 1)
                    .arg(same->second + 1)
                    .arg(options[same->first].simplified(),
                         one_right ? QStringLiteral(": единият е верният, другият грешен, а "
                                                    "ученикът не може да ги различи")
                                   : QString()));
    }
}

// The program shows every text as it is written: a TeX formula in one of a
// question's texts the student sees as its marks.
void Checker::checkFormulas(int q) {
    // Item 0 of each family is a help text and the items from 1 are the content, so each family
    // appears twice, with a different field to report.
    const struct {
        Family family;
        int first;
        int last; // inclusive; -1: to the end of the list
        std::string_view field;
    } texts[] = {
        {Family::Text_wyp, 1, 1, key::text},          {Family::Distrak, 1, -1, key::options},
        {Family::Text_Opis, 1, -1, key::explanation}, {Family::Text_wyp, 0, 0, key::help},
        {Family::Distrak, 0, 0, key::answersHelp},    {Family::Text_Opis, 0, 0, key::generalHelp},
    };
    for (const auto& t : texts) {
        // An open end becomes the index of the last item: 5 options and the help item give 6 items
        // and a last index of 5. A list with nothing after item 0 is passed over.
        const int last = t.last < 0 ? content_.itemCount(t.family, q) - 1 : t.last;
        for (int i = t.first; i <= last; ++i) {
            if (const std::optional<QString> formula =
                    rawTexFormula(content_.item(t.family, q, i))) {
                warning(questionWhere(q), key::shown(t.field),
                        QStringLiteral("формулата „%1“ ще се вижда така, както е написана: "
                                       "програмата не показва TeX")
                            .arg(shownFormula(*formula)));
                // One warning for each field is enough, even when several of its items hold
                // formulas.
                break;
            }
        }
    }
}

void Checker::checkPicture(PictureSet set, int slot, const QString& where, const QString& field) {
    const Picture picture = content_.picture(set, slot);
    if (picture.image.isEmpty()) {
        return;
    }
    // Checked only when there is a picture. The size is still examined afterwards, so one picture
    // can get both this warning and a problem with its size.
    if (!(content_.pictureFlag(set, slot) > 0)) {
        warning(where, field,
                QStringLiteral("картинката няма да се покаже: отметка %1 в %2 не е 1")
                    .arg(slot)
                    .arg(set == PictureSet::Test_GraW ? key::shown(key::questionFlags)
                                                      : key::shown(key::explanationFlags)));
    }
    // The largest picture whose far edges the bars still reach.
    const auto reach = [](int view) {
        // The limit of barsReachPicture solved for the size of the picture: the longest overhang,
        // less the slack, plus the part already in view. It only supplies numbers for the message
        // and has to follow any change in the overhang rule.
        return (longestOverhang - scrollSlack + view) / twipsPerPicturePixel;
    };
    // Being out of the bars' reach is a fault, because part of the picture could never be seen.
    // Merely being larger than the box is a warning, given only when the first case does not
    // apply.
    if (!barsReachPicture(picture.width, picture.height, room_)) {
        fault(where, field,
              QStringLiteral("картинката е %1 × %2 точки: плъзгачите на полето за картинки "
                             "стигат най-много до %3 × %4 точки")
                  .arg(picture.width)
                  .arg(picture.height)
                  .arg(reach(room_.view_width_twips))
                  .arg(reach(room_.view_height_twips)));
    } else if (picture.width > room_.width || picture.height > room_.height) {
        warning(where, field,
                QStringLiteral("картинката е %1 × %2 точки, а полето за картинки на екран "
                               "%3 × %4 показва %5 × %6: ученикът ще вижда част от нея и ще я "
                               "разглежда с плъзгачите")
                    .arg(picture.width)
                    .arg(picture.height)
                    .arg(labScreenWidth)
                    .arg(labScreenHeight)
                    .arg(room_.width)
                    .arg(room_.height));
    }
}

QList<ContentProblem> Checker::run() {
    // The key list begins with a header line, so 11 items mean 10 questions.
    questions_ = content_.itemCount(Family::Otgowori, AnswerKeyList) - 1;
    // These two steps keep this order: the room is computed from the number of options, and
    // clamping gives the layout a usable number even when the header is wrong.
    options_ = clampedOptionCount(headerItem(content_, HeaderOptions));
    room_ = labPictureRoom(labScreenLayout(options_));
    checkCounts();
    checkCode();
    // The title picture is slot 0 of the question pictures. It is checked while question_ is still
    // 0, so its problems belong to the file and not to a question.
    checkPicture(PictureSet::Test_GraW, 0, key::shown(key::picturesTable), key::shown(key::title));
    for (int q = 1; q <= questions_; ++q) {
        // Set before the checks of the question, as fault() and warning() read it.
        question_ = q;
        checkKey(q);
        checkOptions(q);
        checkText(q);
        checkOptionsShown(q);
        checkFormulas(q);
        checkPicture(PictureSet::Test_GraW, q, questionWhere(q), key::shown(key::picture));
        checkPicture(PictureSet::Test_GraO, q, questionWhere(q),
                     key::shown(key::explanationPicture));
    }
    return problems_;
}

} // namespace

// Both directions must pass, and an overhang of exactly 32767 twips still does.
bool barsReachPicture(int width, int height, const PictureRoom& room) {
    // The bars pan over the picture's overhang, in twips.
    const float overhang_x =
        scrollOverhang(float(width * twipsPerPicturePixel), float(room.view_width_twips));
    const float overhang_y =
        scrollOverhang(float(height * twipsPerPicturePixel), float(room.view_height_twips));
    return overhang_x <= longestOverhang && overhang_y <= longestOverhang;
}

ScreenModel labScreenLayout(int option_count, int client_width, int client_height) {
    ScreenModel screen = designScreen();
    // The proportions have to be captured while the screen still has its design geometry, because
    // applyLayout then changes that same screen. The number of options goes into the capture.
    const LayoutRatios ratios =
        captureLayout(screen, designClientWidth, designClientHeight, option_count);
    // The client size comes in pixels and the layout works in twips.
    applyLayout(screen, ratios, float(client_width * twipsPerScreenPixel),
                float(client_height * twipsPerScreenPixel));
    return screen;
}

PictureRoom labPictureRoom(const ScreenModel& lab_screen) {
    const Geometry& box = lab_screen.Picture_T.geometry;
    PictureRoom room;
    // The room is kept in two measures: the view in twips, from which the overhang of the bars is
    // computed, and below it the visible area in whole screen pixels, which is compared with the
    // picture's size.
    room.view_width_twips = pictureView(box.width, lab_screen.VScroll_T.geometry.width);
    room.view_height_twips = pictureView(box.height, lab_screen.HScroll_T.geometry.height);
    // Each part is rounded by itself, which can differ by a pixel from rounding the result: 10.6
    // less 0.4 pixels gives 11 - 0 = 11, although 10.2 would round to 10.
    room.width = screenPixels(box.width) - screenPixels(pictureBoxBorder) -
                 screenPixels(lab_screen.VScroll_T.geometry.width);
    room.height = screenPixels(box.height) - screenPixels(pictureBoxBorder) -
                  screenPixels(lab_screen.HScroll_T.geometry.height);
    return room;
}

QList<ContentProblem> checkContent(const TestContent& content, const LabBoxesFit& fits) {
    // A new Checker for each call keeps counts and problems of one content out of the next.
    return Checker(content, fits).run();
}

} // namespace vedalin
