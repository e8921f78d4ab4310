// vedalin-pack on the test folder tests/fixtures/pack/PROBA and variants of
// it: the problems --check names, the packed program it writes, and
// vedalin-cfg writing a configuration for that program.
#include "base/version.h"
#include "content/program_pack.h"
#include "content_reader.h"
#include "pack_folder.h"
#include "tool_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString packTool = QStringLiteral(VEDALIN_PACK_TOOL);
const QString cfgTool = QStringLiteral(VEDALIN_CFG_TOOL);
const QString program = QStringLiteral(VEDALIN_PROGRAM);

enum Exit { Done = 0, Failed = 1, WrongUse = 2, DoneWithWarnings = 3 };

// The problems named in the test's file, in their order.
QStringList problems(const ToolResult& run) {
    QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString& l) { return !l.startsWith(u"PROBA.toml: "_s); });
    return lines;
}

// Lists compared as their lines, which a failure shows readably.
std::string lines(const QStringList& list) {
    return list.join(u'\n').toStdString();
}

QStringList sorted(QStringList list) {
    std::sort(list.begin(), list.end());
    return list;
}

// A picture of that size, as a teacher's folder would hold it.
void writePicture(const QString& path, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 80, 160));
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

const QString longText =
    u"Слънцето изгрява на изток и залязва на запад, защото Земята се върти около оста си от "
    "запад на изток, а Луната обикаля около Земята за около двадесет и седем денонощия и "
    "винаги е обърната към нея с една и съща страна, която виждаме всяка нощ"_s;

} // namespace

TEST(PackCheck, TheFixturePassesEveryCheck) {
    const Folder folder;
    const ToolResult run = runTool(packTool, {u"--check"_s, folder.path()});
    EXPECT_EQ(run.code, Done) << run.err.toStdString();
    EXPECT_EQ(problems(run), QStringList());
    EXPECT_EQ(run.out, u"PROBA.toml: тестът ПРОБА (5 въпроса по 3 отговора): няма грешки.\n"_s);
}

TEST(PackCheck, NamesEachProblemWithItsQuestionAndField) {
    const QString viewer = u"а полето за картинки на екран 1024 × 768 показва 278 × 279: ученикът "
                           "ще вижда част от нея и ще я разглежда с плъзгачите"_s;
    const QString scrolled = u"текстът не се събира в полето на въпроса на екран 1024 × 768: "
                             "ученикът ще трябва да го превърта"_s;
    const struct {
        const char* what;
        QList<std::pair<QString, QString>> replaced;
        QStringList problems;
        int exit_code;
    } cases[] = {
        {"a key outside the options",
         {{u"key = \"3\""_s, u"key = \"4\""_s}},
         {u"PROBA.toml: въпрос 3: key: „4“ не е сред отговорите от 1 до 3: въпросът няма да има "
          "верен отговор"_s},
         Failed},
        {"a key that is no whole number (the content compiler's check)",
         {{u"key = \"2\"\nweight = \"1\""_s, u"key = \"1.5\"\nweight = \"1\""_s}},
         {u"PROBA.toml: въпрос 5: key: „1.5“ не е номер на отговор, цяло число от 1 до 6"_s},
         Failed},
        {"a key that is no number (the content compiler's check)",
         {{u"key = \"3\""_s, u"key = \"в\""_s}},
         {u"PROBA.toml: въпрос 3: key: „в“ не е номер на отговор, цяло число от 1 до 6"_s},
         Failed},
        {"a weight too heavy to count with (the content compiler's check)",
         {{u"key = \"2\"\nweight = \"1\""_s,
           u"key = \"2\"\nweight = \"1%1\""_s.arg(QString(45, u'0'))}},
         {u"PROBA.toml: въпрос 5: weight: „1%1“ не е тежест, число от 0 до 1000"_s.arg(
             QString(45, u'0'))},
         Failed},
        {"a missing picture",
         {{u"pictures/q1.png"_s, u"pictures/q9.png"_s}},
         {u"PROBA.toml: въпрос 1: picture: няма картинка pictures/q9.png"_s,
          u"PROBA.toml: pictures: question_flags[1]: отметката е вдигната, а картинка 1 няма"_s},
         Failed},
        {"a flag set where there is no picture",
         {{u"question_flags = [\"0\", \"1\", \"0\""_s, u"question_flags = [\"0\", \"1\", \"1\""_s}},
         {u"PROBA.toml: pictures: question_flags[2]: отметката е вдигната, а картинка 2 няма"_s},
         Failed},
        {"a picture whose flag is off",
         {{u"question_flags = [\"0\", \"1\""_s, u"question_flags = [\"0\", \"0\""_s}},
         {u"PROBA.toml: въпрос 1: picture: внимание: картинката няма да се покаже: отметка 1 в "
          "question_flags не е 1"_s},
         DoneWithWarnings},
        {"a picture just as large as the viewer shows whole",
         {{u"pictures/q1.png"_s, u"pictures/edge.png"_s}},
         {},
         Done},
        {"a picture a pixel wider",
         {{u"pictures/q1.png"_s, u"pictures/wider.png"_s}},
         {u"PROBA.toml: въпрос 1: picture: внимание: картинката е 279 × 279 точки, "_s + viewer},
         DoneWithWarnings},
        {"an explanation picture a pixel taller",
         {{u"pictures/e2.png"_s, u"pictures/taller.png"_s}},
         {u"PROBA.toml: въпрос 2: explanation_picture: внимание: картинката е 278 × 280 "
          "точки, "_s +
          viewer},
         DoneWithWarnings},
        {"a picture beyond the reach of the scroll bars",
         {{u"pictures/q1.png"_s, u"pictures/wide.png"_s}},
         {u"PROBA.toml: въпрос 1: picture: картинката е 2600 × 20 точки: плъзгачите на полето "
          "за картинки стигат най-много до 2460 × 2461 точки"_s},
         Failed},
        {"a question of two lines",
         {{u"Кое тяло е звезда?"_s, u"Кое тяло\\nе звезда?"_s}},
         {},
         Done},
        {"a question of three lines",
         {{u"Кое тяло е звезда?"_s, u"Кое\\nтяло\\nе звезда?"_s}},
         {u"PROBA.toml: въпрос 1: text: внимание: "_s + scrolled},
         DoneWithWarnings},
        {"a long question wrapped on three lines",
         {{u"Коя е най-голямата планета?"_s, longText}},
         {u"PROBA.toml: въпрос 5: text: внимание: "_s + scrolled},
         DoneWithWarnings},
        {"a header that asks fewer questions than the file has",
         {{u"questions = \"5\""_s, u"questions = \"4\""_s}},
         {u"PROBA.toml: header: questions: „4“, а във файла има 5 въпроса"_s},
         Failed},
        {"a header that asks more questions than the file has (the compiler's check)",
         {{u"questions = \"5\""_s, u"questions = \"6\""_s}},
         {u"PROBA.toml: question: [[question]]: в [header] са обявени 6 въпроса, а във файла "
          "има 5"_s,
          u"PROBA.toml: pictures: question_flags: 6 отметки, а 6 въпроса искат 7"_s,
          u"PROBA.toml: pictures: explanation_flags: 6 отметки, а 6 въпроса искат 7"_s},
         Failed},
        {"a question with more options than the header",
         {{u"\"Нептун\"]"_s, u"\"Нептун\", \"Уран\"]"_s}},
         {u"PROBA.toml: въпрос 5: options: 4 отговора, а в [header] са обявени 3"_s},
         Failed},
        {"an option count that is not a plain number",
         {{u"options = \"3\""_s, u"options = \"3 отговора\""_s}},
         {u"PROBA.toml: header: options: „3 отговора“ не е число от 2 до 6: програмата показва "
          "по 3 отговора"_s},
         Failed},
        {"a flag list longer than the questions",
         {{u"\"1\", \"0\", \"0\", \"0\"]"_s, u"\"1\", \"0\", \"0\", \"0\", \"0\"]"_s}},
         {u"PROBA.toml: pictures: explanation_flags: 7 отметки, а 5 въпроса искат 6 (отметка 0 "
          "и по една за всеки въпрос)"_s},
         Failed},
        {"a test code that Windows-1251 cannot carry",
         {{u"code = \"ПРОБА\""_s, u"code = \"ПРОБА✓Ω\""_s}},
         {u"PROBA.toml: header: code: „ПРОБА✓Ω“: знаците „✓Ω“ ги няма в Windows-1251, кодовата "
          "таблица на файловете с резултатите и на конфигурационния файл"_s},
         Failed},
        {"a test code with a comma",
         {{u"code = \"ПРОБА\""_s, u"code = \"ПРОБА,1\""_s}},
         {u"PROBA.toml: header: code: „ПРОБА,1“: запетаята разделя полетата на файла с "
          "резултатите"_s},
         Failed},
        {"a test code with a slash",
         {{u"code = \"ПРОБА\""_s, u"code = \"ПРО/БА\""_s}},
         {u"PROBA.toml: header: code: „ПРО/БА“: кодът е името на файловете на теста и не може "
          "да има „/“ или „\\“"_s},
         Failed},
        {"a test code ending in a blank",
         {{u"code = \"ПРОБА\""_s, u"code = \"ПРОБА \""_s}},
         {u"PROBA.toml: header: code: „ПРОБА “ започва или завършва с интервал, който е и в "
          "имената на файловете"_s},
         Failed},
        {"a test code too long for the configuration file",
         {{u"code = \"ПРОБА\""_s, u"code = \"%1\""_s.arg(QString(35, u'Я'))}},
         {u"PROBA.toml: header: code: „%1“ не се побира в конфигурационния файл: най-много 34 "
          "знака"_s.arg(QString(35, u'Я'))},
         Failed},
        {"a test code in small letters, which the program upper-cases",
         {{u"code = \"ПРОБА\""_s, u"code = \"проба\""_s}},
         {},
         Done},
        {"an option of two lines",
         {{u"\"Луната\""_s, u"\"Луната,\\nспътникът на Земята\""_s}},
         {},
         Done},
        {"an option of three lines, its third half cut in its box",
         {{u"\"Луната\""_s, u"\"Луната,\\nспътникът\\nна Земята\""_s}},
         {u"PROBA.toml: въпрос 1: options: внимание: отговор 2 не се събира в полето си на екран "
          "1024 × 768: ученикът ще трябва да го превърта"_s},
         DoneWithWarnings},
        {"a long option wrapped on three lines",
         {{u"\"Меркурий\""_s, u"\"%1\""_s.arg(longText)}},
         {u"PROBA.toml: въпрос 3: options: внимание: отговор 3 не се събира в полето си на екран "
          "1024 × 768: ученикът ще трябва да го превърта"_s},
         DoneWithWarnings},
        {"TeX in a question's text and in an explanation",
         {{u"Кое тяло е звезда?"_s, u"Колко е \\\\( \\\\frac{1}{2} \\\\) от 4?"_s},
          {u"Осем: Плутон е джудже."_s, u"$$8 = 2^3$$"_s}},
         {u"PROBA.toml: въпрос 1: text: внимание: формулата „\\( \\frac{1}{2} \\)“ ще се вижда "
          "така, както е написана: програмата не показва TeX"_s,
          u"PROBA.toml: въпрос 2: explanation: внимание: формулата „$$8 = 2^3$$“ ще се вижда "
          "така, както е написана: програмата не показва TeX"_s},
         DoneWithWarnings},
        {"an inline formula among the options",
         {{u"\"осем\""_s, u"\"$x^2$\""_s}},
         {u"PROBA.toml: въпрос 2: options: внимание: формулата „$x^2$“ ще се вижда така, както е "
          "написана: програмата не показва TeX"_s},
         DoneWithWarnings},
        {"dollars that are prices",
         {{u"Коя е най-голямата планета?"_s, u"Струва ли $5 или $10, или 5 $?"_s}},
         {},
         Done},
        {"two equal options, the right one and a wrong one",
         {{u"[\"седем\", \"осем\", \"девет\"]"_s, u"[\"Осем \", \"осем\", \"девет\"]"_s}},
         {u"PROBA.toml: въпрос 2: options: внимание: отговори 1 и 2 са еднакви („Осем“): единият "
          "е верният, другият грешен, а ученикът не може да ги различи"_s},
         DoneWithWarnings},
    };
    for (const auto& c : cases) {
        const Folder folder(c.replaced);
        writePicture(folder.file(u"pictures/edge.png"_s), 278, 279);
        writePicture(folder.file(u"pictures/wider.png"_s), 279, 279);
        writePicture(folder.file(u"pictures/taller.png"_s), 278, 280);
        writePicture(folder.file(u"pictures/wide.png"_s), 2600, 20);
        const ToolResult run = runTool(packTool, {u"--check"_s, folder.path()});
        EXPECT_EQ(run.code, c.exit_code) << c.what << "\n" << run.err.toStdString();
        EXPECT_EQ(lines(problems(run)), lines(c.problems)) << c.what;
        // A check writes nothing.
        EXPECT_EQ(lines(QDir(folder.beside(QString()))
                            .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)),
                  "PROBA")
            << c.what;
    }
}

TEST(PackTool, PacksACopyOfTheProgramThatCarriesTheTest) {
    const Folder folder;
    const QString packed = folder.beside(u"proba"_s);
    // The program beside the tool, as an installation has it.
    const ToolResult run = runTool(packTool, {folder.path(), u"-o"_s, packed});
    ASSERT_EQ(run.code, Done) << run.err.toStdString();
    EXPECT_EQ(run.out, packed + u": програмата дава теста ПРОБА (5 въпроса по 3 отговора); "
                                "конфигурационният ѝ файл е ПРОБА.CFG в папката на теста.\n"_s);
    EXPECT_TRUE(QFileInfo(packed).isExecutable());
    EXPECT_EQ(QFileInfo(packed).permissions(), QFileInfo(program).permissions());

    // The program's bytes, then the test as the content compiler compiles it.
    const QByteArray bytes = readFile(packed);
    const QByteArray executable = readFile(program);
    EXPECT_TRUE(bytes.startsWith(executable));
    const ContentRead compiled = readContentFolder(packFixture);
    ASSERT_TRUE(compiled.content);
    const PackReading reading = readProgramPack(packed);
    ASSERT_EQ(reading.state, PackReading::State::Packed);
    EXPECT_EQ(*reading.content, *compiled.content);
    EXPECT_EQ(bytes.size(),
              executable.size() + compiled.content->serialize().size() + packTrailerSize);

    // The same test gives the same bytes (its explanation picture has one
    // bit a pixel, whose rows end in bits no picture sets): packed again,
    // from a copy of the folder made later elsewhere, and from the packed
    // program itself, named as a teacher names it in its folder, which says
    // that it carried a test.
    const Folder copy;
    const QString again = folder.beside(u"again"_s);
    const QString from_copy = folder.beside(u"from-copy"_s);
    const QString repacked = folder.beside(u"repacked"_s);
    ASSERT_EQ(runTool(packTool, {folder.path(), u"-o"_s, again}).code, Done);
    ASSERT_EQ(runTool(packTool, {copy.path(), u"--output"_s, from_copy}).code, Done);
    const ToolResult repacking =
        runToolIn(folder.beside(QString()), packTool,
                  {folder.path(), u"-o"_s, u"repacked"_s, u"--program-from"_s, u"proba"_s});
    ASSERT_EQ(repacking.code, Done) << repacking.err.toStdString();
    EXPECT_EQ(repacking.out, u"repacked: програмата дава теста ПРОБА (5 въпроса по 3 отговора) "
                             "вместо теста ПРОБА на proba, от която е копирана; "
                             "конфигурационният ѝ файл е ПРОБА.CFG в папката на теста.\n"_s);
    EXPECT_TRUE(readFile(again) == bytes);
    EXPECT_TRUE(readFile(from_copy) == bytes);
    EXPECT_TRUE(readFile(repacked) == bytes);

    // Another test packed over it replaces it.
    const Folder other({{u"code = \"ПРОБА\""_s, u"code = \"ДРУГ\""_s}});
    ASSERT_EQ(runTool(packTool, {other.path(), u"-o"_s, again}).code, Done);
    const PackReading replaced = readProgramPack(again);
    ASSERT_EQ(replaced.state, PackReading::State::Packed);
    EXPECT_EQ(replaced.content->item(Family::List_awtori, 0, 3), u"ДРУГ"_s);
}

TEST(PackTool, RefusesAndLeavesWhatWasThere) {
    const Folder folder;
    const Folder faulty({{u"key = \"3\""_s, u"key = \"4\""_s}});
    const QString script = folder.beside(u"script"_s);
    writeFile(script, "#!/bin/sh\necho Ведалин " + programVersion.toString().toUtf8() + "\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString own_copy = folder.beside(u"vedalin"_s);
    ASSERT_TRUE(QFile::copy(program, own_copy));
    const QString packed = folder.beside(u"packed"_s);
    const QByteArray before = "a program packed earlier";
    const struct {
        const char* what;
        QStringList args;
        QString said;
        QString target; // left as it was
    } cases[] = {
        {"a test with a fault", {faulty.path(), u"-o"_s, packed}, u"нищо не е записано"_s, packed},
        {"a folder without a test",
         {folder.file(u"pictures"_s), u"-o"_s, packed},
         u"в папката няма файл .toml със съдържанието на тест"_s,
         packed},
        {"no such folder",
         {folder.beside(u"none"_s), u"-o"_s, packed},
         u"няма такава папка"_s,
         packed},
        {"a program that is not an executable",
         {folder.path(), u"-o"_s, packed, u"--program-from"_s, script},
         u"това не е програма"_s,
         packed},
        {"a program that is not Ведалин",
         {folder.path(), u"-o"_s, packed, u"--program-from"_s, u"/bin/true"_s},
         u"/bin/true: това не е Ведалин "_s + programVersion,
         packed},
        {"the program itself",
         {folder.path(), u"-o"_s, own_copy, u"--program-from"_s, own_copy},
         u"е програмата, от която се прави копието"_s,
         own_copy},
        {"a folder for the program", {folder.path(), u"-o"_s, folder.path()}, u"е папка"_s, {}},
    };
    const QByteArray program_bytes = readFile(program);
    for (const auto& c : cases) {
        writeFile(packed, before);
        const ToolResult run = runTool(packTool, c.args);
        EXPECT_EQ(run.code, Failed) << c.what;
        EXPECT_TRUE(run.err.contains(c.said)) << c.what << "\n" << run.err.toStdString();
        if (c.target == packed) {
            EXPECT_EQ(readFile(packed), before) << c.what;
        } else if (c.target == own_copy) {
            EXPECT_TRUE(readFile(own_copy) == program_bytes) << c.what;
        }
        EXPECT_EQ(
            lines(sorted(QDir(folder.beside(QString()))
                             .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden))),
            "PROBA\npacked\nscript\nvedalin")
            << c.what << ": a file left half written";
    }
}

TEST(PackTool, AWrongCommandIsToldAndEndsWithStatusTwo) {
    const Folder folder;
    const struct {
        QStringList args;
        QString said;
    } cases[] = {
        {{}, u"Употреба: vedalin-pack ПАПКА -o ПРОГРАМА"_s},
        {{folder.path()}, u"посочете новата програма с -o ПРОГРАМА"_s},
        {{u"--check"_s, folder.path(), u"-o"_s, u"x"_s}, u"--check само проверява"_s},
        {{folder.path(), folder.path(), u"-o"_s, u"x"_s}, u"излишен аргумент"_s},
        {{u"--pack"_s, folder.path()}, u"непозната опция „pack“"_s},
        {{folder.path(), u"-o"_s}, u"липсва стойност на опция"_s},
    };
    for (const auto& c : cases) {
        const ToolResult run = runTool(packTool, c.args);
        EXPECT_EQ(run.code, WrongUse) << c.said.toStdString();
        EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
        EXPECT_EQ(run.out, QString());
    }
}

TEST(PackTool, HelpIsInBulgarian) {
    const ToolResult run = runTool(packTool, {u"--help"_s});
    EXPECT_EQ(run.code, Done);
    EXPECT_TRUE(run.out.startsWith(u"Употреба: vedalin-pack ПАПКА -o ПРОГРАМА [--program-from "
                                   "ПРОГРАМА]\n          vedalin-pack --check ПАПКА\n"_s))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(u"частта на полето за картинки, която там я показва цяла (278 × "
                                 "279 точки)"_s))
        << run.out.toStdString();
    EXPECT_EQ(run.err, QString());
}

TEST(PackTool, TheConfigurationToolWritesForThePackedTest) {
    const Folder folder;
    const QString packed = folder.beside(u"proba"_s);
    ASSERT_EQ(runTool(packTool, {folder.path(), u"-o"_s, packed}).code, Done);
    const QString source = folder.beside(u"PROBA.cfg.toml"_s);
    writeFile(source, "test_code = \"ПРОБА\"\nversion = \"" + programVersion.toString().toUtf8() +
                          "\"\n[settings]\nresult_file = 1\n");
    const QString other = folder.beside(u"OTHER.cfg.toml"_s);
    writeFile(other, "test_code = \"IN_OHRA\"\nversion = \"" + programVersion.toString().toUtf8() +
                         "\"\n");
    const QString for_program = folder.beside(u"program.CFG"_s);
    const QString for_folder = folder.beside(u"folder.CFG"_s);

    const ToolResult written =
        runTool(cfgTool, {u"write"_s, u"--program"_s, packed, source, for_program});
    ASSERT_EQ(written.code, 0) << written.err.toStdString();
    EXPECT_TRUE(
        runTool(cfgTool, {u"dump"_s, for_program}).out.contains(u"test_code = \"ПРОБА\""_s));
    ASSERT_EQ(
        runTool(cfgTool, {u"write"_s, u"--content"_s, folder.path(), source, for_folder}).code, 0);
    EXPECT_EQ(readFile(for_folder), readFile(for_program));

    const QString cut = folder.beside(u"cut"_s);
    writeFile(cut, readFile(packed).chopped(1));
    const struct {
        QStringList args;
        int exit_code;
        QString said;
    } refused[] = {
        // The built-in test's code is not the packed test's: the program
        // named is what the file must be for, nothing to pass instead.
        {{u"write"_s, u"--program"_s, packed, other, for_program},
         1,
         u"OTHER.cfg.toml: test_code: „IN_OHRA“: програмата %1 дава теста „ПРОБА“\n"_s.arg(packed)},
        {{u"write"_s, u"--content"_s, folder.path(), other, for_program},
         1,
         u"OTHER.cfg.toml: test_code: „IN_OHRA“: тестът в папката %1 е „ПРОБА“\n"_s.arg(
             folder.path())},
        {{u"write"_s, u"--program"_s, program, source, for_program},
         1,
         u"програмата не носи пакетиран тест"_s},
        {{u"write"_s, u"--program"_s, cut, source, for_program},
         1,
         u"пакетираният тест на програмата е повреден"_s},
        {{u"write"_s, u"--content"_s, folder.file(u"pictures"_s), source, for_program},
         1,
         u"в папката няма файл .toml"_s},
        {{u"write"_s, u"--program"_s, packed, u"--content"_s, folder.path(), source, for_program},
         2,
         u"--program, --content и --other-build не вървят заедно"_s},
        {{u"write"_s, u"--program"_s}, 2, u"липсва стойност на опция"_s},
    };
    const QByteArray written_bytes = readFile(for_program);
    for (const auto& c : refused) {
        const ToolResult run = runTool(cfgTool, c.args);
        EXPECT_EQ(run.code, c.exit_code) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
        if (c.exit_code == 1) {
            EXPECT_FALSE(run.err.contains(u"--other-build"_s)) << run.err.toStdString();
        }
        EXPECT_EQ(readFile(for_program), written_bytes) << c.args.join(u' ').toStdString();
    }
}
