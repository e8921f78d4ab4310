// Importing a Moodle XML bank of 1,000 questions, what a school's question
// bank for a subject may hold. Goal: under 1 s for the whole import.
//
// The bank is made here: questions in HTML inside CDATA, with entities,
// paragraphs, a picture embedded in every tenth (20 kB, base64), feedback on
// every answer, general feedback and a hint; every twentieth is a matching
// question the program cannot give. A test holds 69 of them, so the rest are
// read, made into the program's terms and then left out, as the tool does.

#include "bank_file.h"
#include "bench_main.h"
#include "content_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vedalin;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int bankQuestions = 1000;
constexpr int pictureBytes = 20 * 1024;

QByteArray pictureBase64(int seed) {
    QByteArray bytes("\x89PNG\r\n\x1a\n");
    bytes.reserve(pictureBytes);
    quint32 state = quint32(seed) * 2654435761u + 1;
    while (bytes.size() < pictureBytes) {
        state = state * 1664525u + 1013904223u;
        bytes += char(state >> 24);
    }
    return bytes.toBase64(QByteArray::Base64Encoding);
}

QByteArray moodleBank() {
    QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n"_s
                  u"<question type=\"category\"><category><text>$course$/top/Физика</text>"_s
                  u"</category></question>\n"_s;
    for (int q = 1; q <= bankQuestions; ++q) {
        if (q % 20 == 0) {
            xml += u"<question type=\"matching\"><name><text>Съответствие %1</text></name>"_s
                   u"<questiontext format=\"html\"><text>Свържете.</text></questiontext>"_s
                   u"<subquestion><text>а</text><answer><text>б</text></answer></subquestion>"_s
                   u"</question>\n"_s.arg(q);
            continue;
        }
        const bool picture = q % 10 == 0;
        xml += u"<question type=\"multichoice\">\n<name><text>Въпрос %1</text></name>\n"_s.arg(q);
        xml += u"<questiontext format=\"html\"><text><![CDATA[<p>Тяло с маса %1&nbsp;kg се движи "_s
               u"със скорост <b>%2&nbsp;m/s</b> по хоризонтална повърхност без триене.</p>"_s
               u"<p>Каква е &bdquo;кинетичната&ldquo; му енергия в джаули?%3</p>]]></text>\n"_s
                   .arg(q % 7 + 1)
                   .arg(q % 5 + 2)
                   .arg(picture ? u"<img src=\"@@PLUGINFILE@@/fig%1.png\" alt=\"фигура\">"_s.arg(q)
                                : QString());
        if (picture) {
            xml += u"<file name=\"fig%1.png\" path=\"/\" encoding=\"base64\">"_s.arg(q) +
                   QString::fromLatin1(pictureBase64(q)) + u"</file>\n"_s;
        }
        xml += u"</questiontext>\n"_s;
        xml += u"<generalfeedback format=\"html\"><text><![CDATA[<p>Кинетичната енергия е "_s
               u"половината от масата, умножена по квадрата на скоростта: E = m&middot;v&sup2;/2."_s
               u"</p>]]></text></generalfeedback>\n"_s;
        xml += u"<defaultgrade>1.0000000</defaultgrade><single>true</single>\n"_s;
        for (int a = 1; a <= 4; ++a) {
            xml += u"<answer fraction=\"%1\" format=\"html\"><text><![CDATA[<p>%2&nbsp;J</p>]]>"_s
                   u"</text><feedback format=\"html\"><text><![CDATA[<p>Отговор %3: "_s
                   u"проверете сметката &ndash; мерната единица е джаул.</p>]]></text></feedback>"_s
                   u"</answer>\n"_s.arg(a == 2 ? u"100"_s : u"0"_s)
                       .arg(q * 10 + a)
                       .arg(a);
        }
        xml += u"<hint format=\"html\"><text><![CDATA[<p>Спомнете си формулата за "_s
               u"кинетичната енергия.</p>]]></text></hint>\n</question>\n"_s;
    }
    xml += u"</quiz>\n"_s;
    return xml.toUtf8();
}

const QByteArray& bank() {
    static const QByteArray bytes = moodleBank();
    return bytes;
}

// The folders are made beside the program, on the build's disk.
QString scratchFolder() {
    return QCoreApplication::applicationDirPath();
}

// Reading the bank and making the test of it, in memory.
void BM_ReadAndPlan(benchmark::State& state) {
    for (auto _ : state) {
        const Bank read = readBank(bank(), BankFormat::MoodleXml, nullptr);
        const ImportPlan plan = planImport(read, BankFormat::MoodleXml, u"bank.xml"_s, {});
        if (!plan.folder || read.questions.size() != bankQuestions) {
            state.SkipWithError("the bank did not make a test");
            break;
        }
        benchmark::DoNotOptimize(plan);
    }
    state.SetBytesProcessed(state.iterations() * bank().size());
    state.counters["bank_MB"] = double(bank().size()) / 1e6;
}
BENCHMARK(BM_ReadAndPlan)->Unit(benchmark::kMillisecond);

// The whole import as the teacher runs it: the tool's process reading the
// file and writing the folder.
void BM_ImportTool(benchmark::State& state) {
    QTemporaryDir dir(QDir(scratchFolder()).filePath(u"bench-import-XXXXXX"_s));
    const QString source = dir.filePath(u"bank.xml"_s);
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(bank()) != bank().size()) {
        state.SkipWithError("cannot write the bank");
        return;
    }
    file.close();
    int round = 0;
    for (auto _ : state) {
        const QString folder = dir.filePath(u"test%1"_s.arg(++round));
        QProcess tool;
        tool.start(QStringLiteral(VEDALIN_IMPORT_TOOL), {source, u"-o"_s, folder});
        // 3: written, the questions that do not fit left out.
        if (!tool.waitForFinished(60000) || tool.exitCode() != 3 ||
            !QFile::exists(folder + u"/BANK.toml"_s)) {
            state.SkipWithError("the tool did not write the test");
            break;
        }
    }
}
BENCHMARK(BM_ImportTool)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return vedalin::bench::runBenchmarks(argc, argv);
}
