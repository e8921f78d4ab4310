/*
 * Reads a test's source, passes on the reader's messages and, when an output is named, writes the
 * serialized content there; a failed read or write gives status Failed and no content.
 */
#include "content_compiler.h"

#include "content_reader.h"

#include <QSaveFile>

namespace vedalin {

CompiledContent compileContent(const CompileOptions& options) {
    CompiledContent compiled;
    ContentRead read = readContentToml(options.source);
    compiled.messages = read.faults;
    if (!read.content) {
        compiled.status = tool::Status::Failed;
        return compiled;
    }
    if (!options.output.isEmpty()) {
        // QSaveFile replaces the output only in commit(), so a failure before that leaves an
        // existing file as it was.
        QSaveFile out(options.output);
        if (!out.open(QIODevice::WriteOnly) || out.write(read.content->serialize()) < 0 ||
            !out.commit()) {
            compiled
                .fault(QStringLiteral("%1: файлът не може да бъде записан (%2)")
                           .arg(options.output, out.errorString()))
                .in(options.output);
            compiled.status = tool::Status::Failed;
            return compiled;
        }
    }
    compiled.content = std::move(read.content);
    return compiled;
}

} // namespace vedalin
