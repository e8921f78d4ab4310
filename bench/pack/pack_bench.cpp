// Packing a test of 69 questions (as many as a test holds) with seven
// pictures, what a teacher's own test may be at most. Goal: under 0.5 s for
// the whole packing.
//
// The test folder is made here: 69 questions of six options, each with an
// explanation of three lines and help material, and the seven GIF pictures
// of the built-in test (the title picture and six question pictures).

#include "bench_main.h"
#include "content/header.h"
#include "content_checks.h"
#include "content_reader.h"
#include "presentation/controls.h"
#include "question_box.h"
#include "widgets/shell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vedalin;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int testQuestions = 69;
constexpr int testOptions = 6;
const QStringList questionPictures = {u"q01.gif"_s, u"q02.gif"_s, u"q03.gif"_s,
                                      u"q04.gif"_s, u"q19.gif"_s, u"q32.gif"_s};

QString quoted(const QString& text) {
    return u'"' + text + u'"';
}

QString list(const QStringList& items) {
    QStringList parts;
    for (const QString& item : items) {
        parts << quoted(item);
    }
    return u'[' + parts.join(u", "_s) + u']';
}

// The folders are made beside the program, on the build's disk.
QString scratchFolder() {
    return QCoreApplication::applicationDirPath();
}

QString writeTestFolder(const QString& folder) {
    QDir().mkpath(folder + u"/pictures"_s);
    QFile::copy(QStringLiteral(VEDALIN_PICTURES "/title.gif"), folder + u"/pictures/title.gif"_s);
    QStringList question_flags{u"1"_s};
    QStringList explanation_flags{u"0"_s};
    QString questions;
    for (int q = 1; q <= testQuestions; ++q) {
        // Questions 1, 12, 23, 34, 45 and 56 have a picture.
        const int picture =
            (q - 1) % 11 == 0 && (q - 1) / 11 < questionPictures.size() ? (q - 1) / 11 : -1;
        question_flags << (picture >= 0 ? u"1"_s : u"0"_s);
        explanation_flags << u"0"_s;
        QStringList options;
        for (int k = 1; k <= testOptions; ++k) {
            options << u"%1 J, пресметнато с формулата за кинетичната енергия"_s.arg(q * 10 + k);
        }
        questions +=
            u"\n[[question]]\ntext = "_s +
            quoted(u"Въпрос %1: тяло с маса %2 kg се движи със скорост %3 m/s. Каква е "
                   "кинетичната му енергия?"_s.arg(q)
                       .arg(q % 7 + 1)
                       .arg(q % 5 + 2)) +
            u"\noptions = "_s + list(options) +
            u"\nkey = \"%1\"\nweight = \"1\"\n"_s.arg(q % testOptions + 1) + u"explanation = "_s +
            list({u"Кинетичната енергия е половината от масата по квадрата на скоростта."_s,
                  u"E = m·v²/2"_s, u"Мерната единица е джаул."_s}) +
            u"\nhelp = \"Спомнете си формулата за кинетичната енергия.\"\n"_s;
        if (picture >= 0) {
            const QString name = questionPictures[picture];
            QFile::copy(QStringLiteral(VEDALIN_PICTURES "/") + name,
                        folder + u"/pictures/"_s + name);
            questions += u"picture = \"pictures/%1\"\n"_s.arg(name);
        }
    }
    const QString toml =
        u"[header]\ntitle = \"Физика 9. клас \"\nsubject = \"Физика 9. клас\"\n"_s
        u"author = \"Автор: проба\"\ncode = \"FIZ9\"\nquestions = \"69\"\noptions = \"6\"\n\n"_s
        u"[lists]\ninstructions = [\"\", \"       Тест по физика: 69 въпроса.\"]\n"_s
        u"expected_results = []\ntextbooks = []\nmaterial_info = []\n\n[pictures]\n"_s
        u"title = \"pictures/title.gif\"\nquestion_flags = "_s +
        list(question_flags) + u"\nexplanation_flags = "_s + list(explanation_flags) + u'\n' +
        questions;
    QFile file(folder + u"/FIZ9.toml"_s);
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    file.write(toml.toUtf8());
    return folder;
}

// The test's folder, made once.
const QString& testFolder() {
    static QTemporaryDir dir(QDir(scratchFolder()).filePath(u"bench-pack-XXXXXX"_s));
    static const QString folder = writeTestFolder(dir.filePath(u"FIZ9"_s));
    return folder;
}

// Done, or done with warnings (the title picture is larger than the viewer
// shows whole).
bool done(const QProcess& tool) {
    return tool.exitStatus() == QProcess::NormalExit &&
           (tool.exitCode() == 0 || tool.exitCode() == 3);
}

// What the tool does before it writes: the content compiler's checks and
// compilation, then the teacher's checks with the question and option boxes
// measured.
void BM_CompileAndCheck(benchmark::State& state) {
    for (auto _ : state) {
        const ContentRead read = readContentFolder(testFolder());
        if (!read.content ||
            clampedQuestionCount(headerItem(*read.content, HeaderQuestions)) != testQuestions) {
            state.SkipWithError("the test does not compile");
            break;
        }
        const ScreenModel lab_screen = labScreenLayout(testOptions);
        LabTextBox box(lab_screen, QuestionBox);
        LabOptionBoxes option_boxes(lab_screen, testOptions);
        const QList<ContentProblem> problems =
            checkContent(*read.content, {[&](const QString& text) { return box.fits(text); },
                                         [&](const QString& option, bool marked) {
                                             return option_boxes.fits(option, marked);
                                         }});
        benchmark::DoNotOptimize(problems);
    }
}
BENCHMARK(BM_CompileAndCheck)->Unit(benchmark::kMillisecond);

// The tool's process, as the teacher runs it.
void runTool(benchmark::State& state, const QStringList& arguments) {
    for (auto _ : state) {
        QProcess tool;
        tool.start(QStringLiteral(VEDALIN_PACK_TOOL), arguments);
        if (!tool.waitForFinished(60000) || !done(tool)) {
            state.SkipWithError("the tool did not end well");
            break;
        }
    }
}

// --check: the tool starting, reading, compiling and checking.
void BM_CheckTool(benchmark::State& state) {
    runTool(state, {u"--check"_s, testFolder()});
}
BENCHMARK(BM_CheckTool)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole packing: also asking the program its version and writing the
// packed copy. /0 from the build's program (with its debug information,
// some 19 MB), /1 from a stripped copy, as the package installs it.
void BM_PackTool(benchmark::State& state) {
    QTemporaryDir dir(QDir(scratchFolder()).filePath(u"bench-pack-XXXXXX"_s));
    QString program = QStringLiteral(VEDALIN_PROGRAM);
    if (state.range(0) == 1) {
        program = dir.filePath(u"vedalin"_s);
        QProcess strip;
        strip.start(u"strip"_s, {u"-o"_s, program, QStringLiteral(VEDALIN_PROGRAM)});
        if (!strip.waitForFinished(60000) || strip.exitCode() != 0) {
            state.SkipWithError("strip is not there");
            return;
        }
    }
    runTool(state, {testFolder(), u"-o"_s, dir.filePath(u"fiz9"_s), u"--program-from"_s, program});
    state.counters["program_MB"] = double(QFileInfo(program).size()) / 1e6;
}
BENCHMARK(BM_PackTool)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // The question box is measured as the tool measures it, off any screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qt::prepareApplication(app);
    return vedalin::bench::runBenchmarks(argc, argv);
}
