#pragma once

#include "results_archive.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <functional>

namespace vedalin::desk {

// The long work of "Резултати", off the window's thread. The archive's
// thread takes every call that opens the archive (opening, choosing, import,
// removal) one after the other, so a second import waits for the first; the
// output's thread writes reports and exports of runs in hand, beside it.
// What is done comes back on the window's thread.
class ResultsWork : public QObject {
    Q_OBJECT

public:
    explicit ResultsWork(QObject* parent = nullptr);
    // Stops the imports and waits for both threads.
    ~ResultsWork() override;

    // work on the archive's thread (after all asked before it), then done
    // with its result on the window's thread, unless this is gone by then.
    template <class Result>
    void onArchive(std::function<Result()> work, std::function<void(const Result&)> done) {
        post(archive_context_, std::move(work), std::move(done));
    }
    template <class Result>
    void onOutput(std::function<Result()> work, std::function<void(const Result&)> done) {
        post(output_context_, std::move(work), std::move(done));
    }

    // An import in the archive's turn; its lines, its progress (a few times a
    // second at most) and its end come as signals.
    void import(const ResultsImport& options);
    // Stops the import under way and those waiting.
    void stopImports();
    // Imports asked for and not ended.
    int imports() const { return imports_; }

Q_SIGNALS:
    void importStarted(int waiting);
    void importProgress(const vedalin::ImportProgress& progress);
    void importLine(const vedalin::tool::Message& line);
    void importEnded(const vedalin::ImportedResults& result);

private:
    template <class Result>
    void post(QObject* context, std::function<Result()> work,
              std::function<void(const Result&)> done) {
        QPointer<ResultsWork> self(this);
        QMetaObject::invokeMethod(
            context,
            [self, work = std::move(work), done = std::move(done)] {
                Result result = work();
                if (self) {
                    QMetaObject::invokeMethod(
                        self.data(), [done, result = std::move(result)] { done(result); },
                        Qt::QueuedConnection);
                }
            },
            Qt::QueuedConnection);
    }

    QThread archive_thread_;
    QThread output_thread_;
    QObject* archive_context_ = nullptr;
    QObject* output_context_ = nullptr;
    // Imports asked for up to now, and the last of them stopped.
    int asked_ = 0;
    std::atomic<int> stopped_up_to_{0};
    int imports_ = 0;
};

} // namespace vedalin::desk
