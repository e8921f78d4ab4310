// "Тест" in the teacher's desk. Goals: a Moodle XML bank of 1,000 questions
// listed at most 1 s after the teacher chose it; a question's preview drawn
// at most 30 ms after it is chosen.
//
// The bank is made here: HTML questions of four answers, a real PNG picture
// (400 x 300) in every tenth, every twentieth a matching question the
// program cannot give. The desk is shown on the offscreen platform (unless
// QT_QPA_PLATFORM names another) at 1366 x 768.

#include "bench_application.h"
#include "bench_main.h"
#include "desk_application.h"
#include "desk_context.h"
#include "desk_window.h"
#include "question_preview.h"
#include "run_once.h"
#include "sections.h"
#include "test_page.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

using namespace vedalin;
using namespace vedalin::desk;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int bankQuestions = 1000;
constexpr int workTimeoutMs = 120000;

QByteArray picturePng(int seed) {
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int x = 0; x < image.width(); x += 10) {
        painter.fillRect(x, 0, 10, image.height(),
                         QColor((x + seed * 17) % 256, (x * 3 + seed) % 256, (seed * 29) % 256));
    }
    painter.end();
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    return png.data();
}

QByteArray moodleBank() {
    QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n"_s
                  u"<question type=\"category\"><category><text>$course$/top/Физика</text>"_s
                  u"</category></question>\n"_s;
    for (int q = 1; q <= bankQuestions; ++q) {
        if (q % 20 == 0) {
            xml += u"<question type=\"matching\"><name><text>Съответствие %1</text></name>"_s
                   u"<questiontext format=\"html\"><text>Свържете.</text></questiontext>"_s
                   u"</question>\n"_s.arg(q);
            continue;
        }
        const bool picture = q % 10 == 1;
        xml += u"<question type=\"multichoice\">\n<name><text>Въпрос %1</text></name>\n"_s.arg(q);
        xml += u"<questiontext format=\"html\"><text><![CDATA[<p>Тяло с маса %1&nbsp;kg се движи "_s
               u"със скорост <b>%2&nbsp;m/s</b>. Каква е кинетичната му енергия?%3</p>]]>"_s
               u"</text>\n"_s.arg(q % 7 + 1)
                   .arg(q % 5 + 2)
                   .arg(picture ? u"<img src=\"@@PLUGINFILE@@/fig%1.png\">"_s.arg(q) : QString());
        if (picture) {
            xml += u"<file name=\"fig%1.png\" path=\"/\" encoding=\"base64\">"_s.arg(q) +
                   QString::fromLatin1(picturePng(q).toBase64()) + u"</file>\n"_s;
        }
        xml += u"</questiontext>\n<defaultgrade>1</defaultgrade><single>true</single>\n"_s;
        for (int a = 1; a <= 4; ++a) {
            xml += u"<answer fraction=\"%1\"><text>%2 J</text></answer>\n"_s
                       .arg(a == 2 ? u"100"_s : u"0"_s)
                       .arg(q * 10 + a);
        }
        xml += u"</question>\n"_s;
    }
    return (xml + u"</quiz>\n"_s).toUtf8();
}

// The bank's file, made once beside the program.
const QString& bankFile() {
    static QTemporaryDir dir(QCoreApplication::applicationDirPath() + u"/bench-desk-XXXXXX"_s);
    static const QString path = [] {
        const QString file = dir.filePath(u"fizika.xml"_s);
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(moodleBank());
        return file;
    }();
    return path;
}

// The desk with "Тест" in front, as the teacher sees it.
struct ShownDesk {
    ShownDesk() {
        window.resize(1366, 740);
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
        window.showSection(u"Тест"_s);
        page = window.findChild<TestPage*>();
    }
    bool idle() const {
        return QTest::qWaitFor([this] { return !page->busy(); }, workTimeoutMs);
    }
    QTemporaryDir lab;
    DeskContext context{lab.path()};
    DeskWindow window{makeSections(context)};
    TestPage* page = nullptr;
    bool exposed = false;
};

// From the bank chosen to its questions in the list, drawn: reading the
// bank, the import's plan, the models. The check that follows is not
// waited for.
void BM_BankListed(benchmark::State& state) {
    const QString bank = bankFile();
    for (auto _ : state) {
        state.PauseTiming();
        auto desk = std::make_unique<ShownDesk>();
        state.ResumeTiming();
        desk->page->openPath(bank);
        const bool listed = QTest::qWaitFor(
            [&] { return desk->page->questionList()->model()->rowCount() > 0; }, workTimeoutMs);
        desk->page->questionList()->viewport()->repaint();
        state.PauseTiming();
        if (!desk->exposed || !listed || desk->page->questionList()->model()->rowCount() != 69) {
            state.SkipWithError("the bank's questions were not listed");
            break;
        }
        desk->idle();
        desk.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BankListed)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(bench::iterations<5>);

// The imported test open, its check done.
ShownDesk& openTest() {
    static ShownDesk* shown = [] {
        auto* desk = new ShownDesk; // kept to the end, with the application
        desk->page->openPath(bankFile());
        desk->idle();
        return desk;
    }();
    return *shown;
}

// From a question chosen in the list (Down, Ctrl+Home after the last) to its
// preview drawn where the teacher sees it; each question's picture decoded
// when it is first shown (in the first round through the test).
void BM_QuestionPreview(benchmark::State& state) {
    ShownDesk& desk = openTest();
    QTableView* list = desk.page->questionList();
    auto* area = qobject_cast<QScrollArea*>(desk.page->preview()->parentWidget()->parentWidget());
    list->setFocus();
    int unchanged = 0;
    for (auto _ : state) {
        const int before = desk.page->currentQuestion();
        const bool last = before + 1 >= list->model()->rowCount();
        QTest::keyClick(list, last ? Qt::Key_Home : Qt::Key_Down,
                        last ? Qt::ControlModifier : Qt::NoModifier);
        if (area != nullptr) {
            area->viewport()->repaint();
        } else {
            desk.page->preview()->repaint();
        }
        unchanged += desk.page->currentQuestion() == before ? 1 : 0;
    }
    if (unchanged > 0) {
        state.SkipWithError("a key did not choose another question");
    }
    if (desk.page->document()->questionCount() != 69) {
        state.SkipWithError("the test is not open");
    }
}
BENCHMARK(BM_QuestionPreview)->Unit(benchmark::kMillisecond)->Apply(bench::iterations<138>);

// The first view of a question with a picture: its bytes decoded for the
// viewer, then the preview drawn.
void BM_FirstPicturePreview(benchmark::State& state) {
    const QString bank = bankFile();
    for (auto _ : state) {
        state.PauseTiming();
        auto desk = std::make_unique<ShownDesk>();
        desk->page->openPath(bank);
        desk->idle();
        // Question 11 of the bank is the test's 11th, with its picture.
        desk->page->chooseQuestion(9);
        desk->page->preview()->repaint();
        state.ResumeTiming();
        QTest::keyClick(desk->page->questionList(), Qt::Key_Down);
        desk->page->preview()->repaint();
        state.PauseTiming();
        if (desk->page->currentQuestion() != 10 || !desk->page->document() ||
            desk->page->document()->content.questions[10].picture.isEmpty()) {
            state.SkipWithError("question 11 has no picture");
            break;
        }
        desk.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPicturePreview)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(bench::iterations<5>);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    bench::dropSizeHintNotices();
    QApplication app(argc, argv);
    prepareDeskApplication(app);
    return bench::runBenchmarks(argc, argv);
}
