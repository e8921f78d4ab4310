/*
 * Turns a readable configuration source into the program's file, and such a file back into text.
 * Both directions first settle which test the configuration is for, taken from a packed program, a
 * test folder or this build, and go no further without it, since reading and dumping are both done
 * against that target. Nothing is printed: messages and a status gather in the result, in the
 * order the steps met them, and the caller shows them.
 */
#include "config_commands.h"

#include "config/config_writer.h"
#include "content/built_in_content.h"
#include "content/header.h"
#include "content/program_pack.h"
#include "content_reader.h"
#include "messages/message_catalogue.h"
#include "platform/replaced_file.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace vedalin {

namespace {

const QString toolName = u"vedalin-cfg"_s;

// The test a program gives: its code and question count.
ConfigTarget targetOf(const TestContent& content, ConfigTarget::Kind kind,
                      const QString& source = {}) {
    // The source stays with the target because otherTestText names it when a code does not match.
    // The question count is the one checkProducts multiplies by the pace.
    ConfigTarget target;
    target.kind = kind;
    target.source = source;
    target.test_code = testCodeOf(content);
    target.question_count = clampedQuestionCount(headerItem(content, HeaderQuestions));
    return target;
}

// The test this build carries.
ConfigTarget builtInTarget(ConfigTarget::Kind kind) {
    // A build without readable content still gives a target, with only its kind set, so these
    // kinds never fail in findConfigTarget.
    if (const std::optional<TestContent> content = builtInContent()) {
        return targetOf(*content, kind);
    }
    ConfigTarget target;
    target.kind = kind;
    return target;
}

// The test packed into a program by vedalin-pack.
void findProgramTarget(const QString& program, FoundTarget& found) {
    using State = PackReading::State;
    // A program with no packed test and one with a damaged test both fail, but with different
    // advice: leave out --program, or pack again.
    const PackReading pack = readProgramPack(program);
    if (pack.state == State::Packed) {
        found.target = targetOf(*pack.content, ConfigTarget::Kind::Program, program);
        return;
    }
    found
        .fault(program + (pack.state == State::Absent
                              ? u": програмата не носи пакетиран тест (дава вградения си тест); "
                                u"пишете без --program"_s
                              : u": пакетираният тест на програмата е повреден; пакетирайте го "
                                u"отново с vedalin-pack"_s))
        .in(program);
    found.status = tool::Status::Failed;
}

// The test of a test folder, as vedalin-pack packs it.
void findFolderTarget(const QString& folder, FoundTarget& found) {
    const ContentRead read = readContentFolder(folder);
    if (read.content) {
        found.target = targetOf(*read.content, ConfigTarget::Kind::Folder, folder);
        return;
    }
    // The reader's own faults go first, and the closing line then says where to see them again.
    found.messages << read.faults;
    found.fault(u"%1: тестът има грешки; вижте vedalin-pack --check %1"_s.arg(folder)).in(folder);
    found.status = tool::Status::Failed;
}

// A line of the readable form's reader about that file.
tool::Message sourceLine(tool::Message::Kind kind, const QString& text, const QString& path) {
    return tool::Message::of(kind, text).in(path);
}

} // namespace

// Success is told by found.target being set; on failure it stays empty and the status and messages
// say why. A caller must test it before using the target.
FoundTarget findConfigTarget(const ConfigFor& wanted) {
    FoundTarget found;
    switch (wanted.kind) {
    case ConfigTarget::Kind::Program:
        findProgramTarget(wanted.source, found);
        break;
    case ConfigTarget::Kind::Folder:
        findFolderTarget(wanted.source, found);
        break;
    case ConfigTarget::Kind::BuiltIn:
    case ConfigTarget::Kind::OtherBuild:
        found.target = builtInTarget(wanted.kind);
        break;
    }
    return found;
}

// Goes from target to source to output and ends at the first step that fails, so the output is not
// touched until the source has been read without errors. Warnings alone do not change the status.
WrittenConfig writeConfig(const WriteConfigOptions& options) {
    WrittenConfig written;
    FoundTarget found = findConfigTarget(options.target);
    // Taken over before the target is tested, so that the faults of a failed search reach the
    // caller.
    written.messages = found.messages;
    if (!found.target) {
        written.status = found.status;
        return written;
    }
    const ConfigTomlResult read = readConfigToml(options.source, *found.target);
    // Added before the source is tested, so warnings are kept even when errors follow and nothing
    // is written.
    for (const QString& line : read.warnings) {
        written.messages << sourceLine(tool::Message::Kind::Warning, u"внимание: "_s + line,
                                       options.source);
    }
    if (!read.source) {
        for (const QString& line : read.errors) {
            written.messages << sourceLine(tool::Message::Kind::Fault, line, options.source);
        }
        written.fault(toolName + u": нищо не е записано"_s);
        written.status = tool::Status::Failed;
        return written;
    }
    // A new file renamed over the name: a link planted there (a lab folder
    // is every student's) is replaced, never written through.
    const Replacement done = replaceFile(options.output, writeConfigFile(*read.source));
    if (!done.ok()) {
        written
            .fault(u"%1: файлът не може да бъде записан (%2)"_s.arg(options.output,
                                                                    systemErrorText(done.error)))
            .in(options.output);
        written.status = tool::Status::Failed;
        return written;
    }
    // Set only after the replacement succeeded: a config in the result means that the file was
    // written.
    written.config = read.source;
    return written;
}

// Looks for the target before opening the file, so when both are wrong only the target is
// reported.
DumpedConfig dumpConfig(const DumpConfigOptions& options) {
    DumpedConfig dumped;
    FoundTarget found = findConfigTarget(options.target);
    dumped.messages = found.messages;
    if (!found.target) {
        dumped.status = found.status;
        return dumped;
    }
    QFile file(options.file);
    if (!file.open(QIODevice::ReadOnly)) {
        dumped
            .fault(
                u"%1: файлът не може да бъде прочетен (%2)"_s.arg(options.file, file.errorString()))
            .in(options.file);
        dumped.status = tool::Status::Failed;
        return dumped;
    }
    const ConfigDump dump = dumpConfigFile(file.readAll(), options.file, *found.target);
    // Kept even when there are refusals: the caller can show what was read next to the reasons the
    // file is refused.
    dumped.text = dump.text;
    for (const QString& line : dump.notes) {
        dumped.messages << sourceLine(tool::Message::Kind::Warning, u"внимание: "_s + line,
                                      options.file);
    }
    for (const QString& line : dump.refusals) {
        dumped.messages << sourceLine(tool::Message::Kind::Fault, line, options.file);
    }
    // Notes are warnings and leave the dump Done; a single refusal makes it Failed.
    dumped.status = dump.refusals.isEmpty() ? tool::Status::Done : tool::Status::Failed;
    return dumped;
}

} // namespace vedalin
