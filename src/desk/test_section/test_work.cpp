#include "test_work.h"

#include "question_box.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

using namespace Qt::Literals::StringLiterals;

namespace vedalin::desk {

namespace {

// How often the window's thread looks for what the work asks of it while it
// waits for the work to stop.
constexpr int stopPollMs = 10;

// The packer's steps, after the folder written for it.
const QString packStepTexts[] = {u"Записване на теста за проверка"_s, u"Четене на теста"_s,
                                 u"Проверка на теста"_s, u"Четене на програмата"_s,
                                 u"Записване на програмата"_s};

} // namespace

TestWork::TestWork(QObject* parent) : QObject(parent) {}

TestWork::~TestWork() {
    stopping_ = true;
    destroying_ = true;
    // The work may be waiting for a measurement on this thread: what it asks
    // is answered until it has stopped.
    while (thread_ != nullptr && !thread_->wait(QDeadlineTimer(stopPollMs))) {
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    delete thread_;
    // The measuring boxes it dropped go here.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TestWork::run(std::function<void()> work, std::function<void()> deliver) {
    stopping_ = false;
    thread_ = QThread::create(std::move(work));
    connect(thread_, &QThread::finished, this, [this, deliver = std::move(deliver)] {
        if (destroying_ || thread_ == nullptr) {
            return;
        }
        thread_->wait();
        delete thread_;
        thread_ = nullptr;
        deliver();
        Q_EMIT finished();
    });
    thread_->start();
}

void TestWork::onWindowThread(const std::function<void()>& call) {
    QMetaObject::invokeMethod(this, call, Qt::BlockingQueuedConnection);
}

void TestWork::say(int done, int total, const QString& what) {
    QMetaObject::invokeMethod(
        this, [this, done, total, what] { Q_EMIT progressed(done, total, what); },
        Qt::QueuedConnection);
}

void TestWork::open(const QString& path, std::function<void(OpenedTest)> done) {
    auto result = std::make_shared<OpenedTest>();
    say(0, 1, u"Отваряне на %1"_s.arg(QDir::toNativeSeparators(path)));
    run([path, result] { *result = openTest(path); },
        [done = std::move(done), result] { done(std::move(*result)); });
}

void TestWork::check(const TestDocument& document, std::function<void(PackedTest)> done) {
    packDocument(document, QString(), true, std::move(done));
}

void TestWork::pack(const TestDocument& document, const QString& output,
                    std::function<void(PackedTest)> done) {
    packDocument(document, output, false, std::move(done));
}

void TestWork::packDocument(const TestDocument& document, const QString& output, bool check_only,
                            std::function<void(PackedTest)> done) {
    auto result = std::make_shared<PackedTest>();
    const LabMeasure measure = measureOnWindowThread();
    const auto work = [this, document, output, check_only, measure, result] {
        constexpr int steps = packSteps + 1;
        say(0, steps, packStepTexts[0]);
        QTemporaryDir scratch;
        const QString folder =
            scratch.filePath(document.code().isEmpty() ? u"test"_s : document.code());
        QString error;
        if (!scratch.isValid() || !writeTestFolder(document, folder, &error)) {
            result->fault(u"Тестът не може да бъде записан за проверка: %1."_s.arg(
                scratch.isValid() ? error : scratch.errorString()));
            result->status = tool::Status::Failed;
            return;
        }
        PackOptions options;
        options.folder = folder;
        options.output = output;
        options.check_only = check_only;
        options.measure = measure;
        *result = packTest(options, [this](int step, int total) {
            say(step + 1, total + 1, packStepTexts[std::min(step + 1, total)]);
            return !stopping_.load();
        });
    };
    run(work, [done = std::move(done), result] { done(std::move(*result)); });
}

LabMeasure TestWork::measureOnWindowThread() {
    return [this](int option_count) -> LabBoxesFit {
        if (stopping_) {
            return {[](const QString&) { return true; }, [](const QString&, bool) { return true; }};
        }
        LabBoxesFit* made = nullptr;
        onWindowThread([&] { made = new LabBoxesFit(measureWithWidgets(option_count)); });
        // The boxes are widgets: they go on the window's thread too.
        const std::shared_ptr<LabBoxesFit> boxes(made, [this](LabBoxesFit* gone) {
            QMetaObject::invokeMethod(
                this, [gone] { delete gone; }, Qt::QueuedConnection);
        });
        return {[this, boxes](const QString& text) {
                    bool fits = true;
                    if (!stopping_) {
                        onWindowThread([&] { fits = boxes->question(text); });
                    }
                    return fits;
                },
                [this, boxes](const QString& option, bool marked) {
                    bool fits = true;
                    if (!stopping_) {
                        onWindowThread([&] { fits = boxes->option(option, marked); });
                    }
                    return fits;
                }};
    };
}

} // namespace vedalin::desk
