/*
 * Runs the lesson's server on a thread of its own, so that the network and the archive do not hold
 * up the window. LessonLink queues each request to LessonWorker, which handles them one after
 * another; answers go back through post and become LessonLink's signals on its own thread. The
 * server, the timers and the set of changed machines are used on the worker's thread alone, and
 * open_ is written on the link's, so no lock is needed.
 */
#include "lesson_link.h"

#include "lesson_store.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSet>
#include <QTimer>
#include <memory>

// Warnings and worse are logged by default; the server's own lines are of the info level and
// appear only when the logging rules turn them on.
Q_LOGGING_CATEGORY(lessonLog, "vedalin.desk.lesson", QtWarningMsg)

namespace vedalin::desk {

namespace {

// Rows that change within this long go to the window together: a piece of
// every machine at once is one update of the table, not thirty.
constexpr int gatherMs = 50;
// How often the count of refused connections is looked at; they change no
// row.
constexpr int refusalsMs = 1000;

} // namespace

// The lesson's side on its thread: the server and the gathering of its rows.
class LessonWorker : public QObject {
public:
    explicit LessonWorker(LessonLink* link) : link_(link) {
        gather_.setSingleShot(true);
        gather_.setInterval(gatherMs);
        QObject::connect(&gather_, &QTimer::timeout, this, [this] { flush(); });
        refusals_.setInterval(refusalsMs);
        QObject::connect(&refusals_, &QTimer::timeout, this, [this] { tellRefusals(); });
    }

    // Shows a lab's stored state without a server: each machine with a key gets a row, with an
    // empty MachineLink. A store that fails to load is logged and its row is shown all the same.
    void show(const LessonLink::Request& request) {
        QList<lesson::MachineState> rows;
        for (auto it = request.lab.keys.cbegin(); it != request.lab.keys.cend(); ++it) {
            lesson::MachineStore store(request.folder, it.key());
            QString error;
            if (!store.load(&error)) {
                qCWarning(lessonLog) << error;
            }
            lesson::MachineView view;
            rows << view.update(store, lesson::MachineLink{});
        }
        int finished = 0;
        for (const lesson::MachineState& row : rows) {
            finished += row.finished;
        }
        post([rows, finished](LessonLink* link) { Q_EMIT link->rows(rows, finished); });
    }

    void open(const LessonLink::Request& request) {
        stop();
        server_ = std::make_unique<lesson::LessonServer>(
            request.lab, request.folder, request.settings,
            [](const QString& line) { qCInfo(lessonLog).noquote() << line; });
        server_->onChange([this](const lesson::MachineState& row) {
            dirty_.insert(row.machine);
            // A running timer is not started again, so steady changes cannot put the update off:
            // the rows go out about 50 ms after the first change.
            if (!gather_.isActive()) {
                gather_.start();
            }
        });
        QString error;
        if (!server_->open(&error)) {
            server_.reset();
            post([error](LessonLink* link) {
                link->open_ = false;
                Q_EMIT link->opened(false, error, 0);
            });
            return;
        }
        // Read here and passed by value, because the posted call runs on the other thread, where
        // the server must not be touched.
        const QList<lesson::MachineState> rows = server_->machines();
        const int finished = server_->finished();
        const quint16 port = server_->port();
        refused_ = 0;
        refusals_.start();
        post([rows, finished, port](LessonLink* link) {
            link->open_ = true;
            Q_EMIT link->rows(rows, finished);
            Q_EMIT link->opened(true, QString(), port);
        });
    }

    void close(const QString& archive_file) {
        if (!server_) {
            return;
        }
        // Taken before stop, which destroys the server. The window is told of the closing before
        // the import, which may take long and reports on its own through imported.
        const QString folder = server_->importFolder();
        stop();
        post([](LessonLink* link) {
            link->open_ = false;
            Q_EMIT link->closed();
        });
        import(folder, archive_file);
    }

    void import(const QString& folder, const QString& archive_file) {
        const ArchiveImport result = importIntoArchive(archive_file, folder);
        post([result](LessonLink* link) { Q_EMIT link->imported(result); });
    }

    // Ends the server on this thread, then gives itself back to the
    // window's thread to be deleted there.
    void stop() {
        if (server_) {
            // The last changes are sent while the server still exists, since flush reads the rows
            // from it.
            flush();
            server_->close();
            server_.reset();
        }
        gather_.stop();
        refusals_.stop();
        dirty_.clear();
    }
    // Has to run on the worker's own thread: Qt lets an object be moved only from the thread it
    // lives in.
    void leave(QThread* to) {
        stop();
        moveToThread(to);
    }

private:
    // Captures the link and copies, never the worker. The link is also the call's context, so Qt
    // drops calls still waiting when it is destroyed.
    template <class Tell> void post(Tell tell) {
        LessonLink* link = link_;
        QMetaObject::invokeMethod(
            link, [link, tell] { tell(link); }, Qt::QueuedConnection);
    }

    void flush() {
        gather_.stop();
        if (!server_ || dirty_.isEmpty()) {
            return;
        }
        QList<lesson::MachineState> rows;
        // Rows are read now, not at the change: a machine that changed ten times gives one row
        // with its latest state.
        for (const QString& name : std::as_const(dirty_)) {
            if (const std::optional<lesson::MachineState> row = server_->machine(name)) {
                rows << *row;
            }
        }
        dirty_.clear();
        const int finished = server_->finished();
        post([rows, finished](LessonLink* link) { Q_EMIT link->rowsChanged(rows, finished); });
        tellRefusals();
    }

    void tellRefusals() {
        if (!server_ || server_->refusals().total() == refused_) {
            return;
        }
        refused_ = server_->refusals().total();
        post([total = refused_](LessonLink* link) { Q_EMIT link->refused(total); });
    }

    LessonLink* link_;
    std::unique_ptr<lesson::LessonServer> server_;
    QSet<QString> dirty_;
    // Both timers are children of the worker so that moveToThread takes them along.
    QTimer gather_{this};
    QTimer refusals_{this};
    int refused_ = 0;
};

// The worker gets no parent, because an object with a parent cannot be moved to another thread.
LessonLink::LessonLink(QObject* parent) : QObject(parent), worker_(new LessonWorker(this)) {
    thread_.setObjectName(QStringLiteral("lesson"));
    worker_->moveToThread(&thread_);
    thread_.start();
}

LessonLink::~LessonLink() {
    QThread* here = QThread::currentThread();
    LessonWorker* worker = worker_;
    // Waits until the worker has handled earlier requests, ended the server and moved here; only
    // then may the thread stop and the worker be deleted on this one.
    QMetaObject::invokeMethod(
        worker, [worker, here] { worker->leave(here); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    delete worker_;
}

void LessonLink::show(const Request& request) {
    LessonWorker* worker = worker_;
    QMetaObject::invokeMethod(worker, [worker, request] { worker->show(request); });
}

void LessonLink::open(const Request& request) {
    LessonWorker* worker = worker_;
    QMetaObject::invokeMethod(worker, [worker, request] { worker->open(request); });
}

void LessonLink::close(const QString& archive_file) {
    LessonWorker* worker = worker_;
    QMetaObject::invokeMethod(worker, [worker, archive_file] { worker->close(archive_file); });
}

void LessonLink::import(const QString& folder, const QString& archive_file) {
    LessonWorker* worker = worker_;
    QMetaObject::invokeMethod(
        worker, [worker, folder, archive_file] { worker->import(folder, archive_file); });
}

} // namespace vedalin::desk
