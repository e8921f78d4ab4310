/*
 * Runs imports on an archive thread and keeps a second thread for output, each with a context
 * object living in it. Imports are numbered as they are asked for, and a stop is a high-water mark
 * over those numbers that the job compares with its own. Progress, lines and the start notice go
 * back as queued calls, so their signals are emitted in this object's own thread.
 */
#include "results_work.h"

namespace vedalin::desk {

namespace {

// How often the window hears how far an import is: often enough for the
// bar to move, seldom enough to cost the import nothing.
constexpr qint64 progressEveryMs = 40;

} // namespace

ResultsWork::ResultsWork(QObject* parent) : QObject(parent) {
    qRegisterMetaType<vedalin::ImportProgress>();
    qRegisterMetaType<vedalin::tool::Message>();
    qRegisterMetaType<vedalin::ImportedResults>();
    // No parent here: Qt refuses to move an object that has one to another thread.
    archive_context_ = new QObject;
    output_context_ = new QObject;
    archive_context_->moveToThread(&archive_thread_);
    output_context_->moveToThread(&output_thread_);
    connect(&archive_thread_, &QThread::finished, archive_context_, &QObject::deleteLater);
    connect(&output_thread_, &QThread::finished, output_context_, &QObject::deleteLater);
    archive_thread_.setObjectName(QStringLiteral("archive"));
    output_thread_.setObjectName(QStringLiteral("output"));
    archive_thread_.start();
    output_thread_.start();
}

ResultsWork::~ResultsWork() {
    // Comes before quit(), which takes effect when the thread's running job returns; otherwise
    // wait() would last for the whole import.
    stopImports();
    archive_thread_.quit();
    output_thread_.quit();
    archive_thread_.wait();
    output_thread_.wait();
}

void ResultsWork::stopImports() {
    // With three imports asked for, the mark becomes 3: numbers 1 to 3 stop, while a later import
    // gets 4 and runs.
    stopped_up_to_ = asked_;
}

void ResultsWork::import(const ResultsImport& options) {
    const int number = ++asked_;
    ++imports_;
    QPointer<ResultsWork> self(this);
    const auto back = [self](auto call) {
        if (self) {
            QMetaObject::invokeMethod(self.data(), std::move(call), Qt::QueuedConnection);
        }
    };
    onArchive<ImportedResults>(
        [this, self, number, options, back] {
            back([self, number] {
                if (self) {
                    // Counts the imports asked for after this one: if 1 starts when 3 have been
                    // asked for, it passes 2.
                    Q_EMIT self->importStarted(self->asked_ - number);
                }
            });
            QElapsedTimer since;
            since.start();
            QString file;
            const ImportProgressFn progress = [&](const ImportProgress& p) {
                if (stopped_up_to_ >= number) {
                    return false;
                }
                // A new file is reported at once, even within the interval.
                if (p.file != file || since.elapsed() >= progressEveryMs) {
                    file = p.file;
                    since.restart();
                    back([self, p] {
                        if (self) {
                            Q_EMIT self->importProgress(p);
                        }
                    });
                }
                return true;
            };
            // An import stopped while still waiting never reaches importResults, but still returns
            // a result marked as stopped.
            if (stopped_up_to_ >= number) {
                ImportedResults skipped;
                skipped.status = tool::Status::Failed;
                skipped.totals.stopped = true;
                return skipped;
            }
            return importResults(options, progress, [&](const tool::Message& line) {
                back([self, line] {
                    if (self) {
                        Q_EMIT self->importLine(line);
                    }
                });
            });
        },
        [this](const ImportedResults& result) {
            --imports_;
            Q_EMIT importEnded(result);
        });
}

} // namespace vedalin::desk
