#include "test_packing.h"

#include "bulgarian_count.h"
#include "content/header.h"
#include "content_reader.h"
#include "packing.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace vedalin {

namespace {

class Packer {
public:
    Packer(const PackOptions& options, const tool::Progress& progress)
        : options_(options), progress_(progress),
          nothing_written_(options.check_only ? QString() : u"; нищо не е записано"_s) {}

    PackedTest run();

private:
    void fail(const QString& text, const QString& file = {}) {
        packed_.fault(text).in(file);
        packed_.status = tool::Status::Failed;
    }
    bool goOn(int done) {
        if (tool::goOn(progress_, done, packSteps)) {
            return true;
        }
        fail(u"vedalin-pack: пакетирането е прекъснато"_s + nothing_written_);
        return false;
    }
    void check(const TestContent& content, const QString& toml_path);

    const PackOptions& options_;
    const tool::Progress& progress_;
    const QString nothing_written_;
    PackedTest packed_;
};

void Packer::check(const TestContent& content, const QString& toml_path) {
    const QString file_name = QFileInfo(toml_path).fileName();
    const int options = clampedOptionCount(headerItem(content, HeaderOptions));
    for (const ContentProblem& p : checkContent(content, options_.measure(options))) {
        const bool fault = p.kind == ContentProblem::Kind::Fault;
        (fault ? packed_.faults : packed_.warnings) += 1;
        packed_
            .say(fault ? tool::Message::Kind::Fault : tool::Message::Kind::Warning,
                 u"%1: %2: %3: %4%5"_s.arg(file_name, p.where, p.field,
                                           fault ? QString() : u"внимание: "_s, p.text))
            .in(toml_path)
            .about(p.question, p.field);
    }
}

PackedTest Packer::run() {
    if (!goOn(0)) {
        return packed_;
    }
    const ContentSource source = findContentSource(options_.folder);
    if (source.toml_path.isEmpty()) {
        fail(source.error + nothing_written_, options_.folder);
        return packed_;
    }
    ContentRead read = readContentToml(source.toml_path);
    packed_.messages << read.faults;
    if (!read.content) {
        fail(u"vedalin-pack: тестът има грешки (%1)%2"_s.arg(read.faults.size())
                 .arg(nothing_written_),
             source.toml_path);
        return packed_;
    }
    if (!goOn(1)) {
        return packed_;
    }
    const TestContent& content = *read.content;
    check(content, source.toml_path);
    packed_.content = content;

    const QString code = testCodeOf(content);
    // The test named, as the subject of a sentence and as its object.
    const QString counts = u"%1 (%2 по %3)"_s.arg(
        code, questionsCounted(content.itemCount(Family::Otgowori, AnswerKeyList) - 1),
        answersCounted(clampedOptionCount(headerItem(content, HeaderOptions))));
    const QString test = u"тестът "_s + counts;
    if (packed_.faults > 0) {
        fail(u"vedalin-pack: %1 има грешки (%2)%3"_s.arg(test)
                 .arg(packed_.faults)
                 .arg(nothing_written_),
             source.toml_path);
        return packed_;
    }
    const QString warned =
        packed_.warnings > 0
            ? u"; предупреждения: %1 (вижте редовете по-горе)"_s.arg(packed_.warnings)
            : QString();
    const tool::Status done =
        packed_.warnings > 0 ? tool::Status::DoneWithWarnings : tool::Status::Done;
    if (options_.check_only) {
        packed_
            .info(QFileInfo(source.toml_path).fileName() + u": "_s + test + u": няма грешки"_s +
                  warned + u"."_s)
            .in(source.toml_path);
        packed_.status = done;
        return packed_;
    }

    if (!goOn(2)) {
        return packed_;
    }
    const QString program = options_.program_from.value_or(defaultProgram());
    QString error;
    const std::optional<ProgramToCopy> copied = programToCopy(program, &error);
    if (!copied) {
        fail(u"vedalin-pack: "_s + error + nothing_written_, program);
        return packed_;
    }
    if (!goOn(3)) {
        return packed_;
    }
    if (!writePackedProgram(copied->executable, content.serialize(), program, options_.output,
                            &error)) {
        fail(u"vedalin-pack: "_s + error + nothing_written_, options_.output);
        return packed_;
    }
    // A packed program's own test is left behind: the copy is of the
    // program alone.
    const QString replaced =
        copied->carried_test.isEmpty()
            ? QString()
            : u" вместо теста %1 на %2, от която е копирана"_s.arg(copied->carried_test, program);
    packed_
        .info(options_.output + u": програмата дава теста "_s + counts + replaced +
              u"; конфигурационният ѝ файл е "_s + code + u".CFG в папката на теста"_s + warned +
              u"."_s)
        .in(options_.output);
    tool::goOn(progress_, packSteps, packSteps);
    packed_.status = done;
    return packed_;
}

} // namespace

PackedTest packTest(const PackOptions& options, const tool::Progress& progress) {
    return Packer(options, progress).run();
}

} // namespace vedalin
