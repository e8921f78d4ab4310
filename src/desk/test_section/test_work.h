#pragma once

#include "test_document.h"
#include "test_packing.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace vedalin::desk {

// The long work of "Тест" off the window's thread: opening a bank or a
// folder, the check and the packing (as vedalin-pack --check and vedalin-pack
// do them). One piece of work at a time; what it found comes back on the
// window's thread, and so does how far it is. The boxes of the lab screen
// are measured with the window's own widgets, which live on the window's
// thread: the work asks there for each measurement.
class TestWork : public QObject {
    Q_OBJECT

public:
    explicit TestWork(QObject* parent = nullptr);
    // Stops what runs and waits for it.
    ~TestWork() override;

    bool busy() const { return thread_ != nullptr; }

    void open(const QString& path, std::function<void(OpenedTest)> done);
    // The document as it is on the screen, written into a folder of its own
    // for the packer, checked, and packed into output unless only checked.
    void check(const TestDocument& document, std::function<void(PackedTest)> done);
    void pack(const TestDocument& document, const QString& output,
              std::function<void(PackedTest)> done);
    // The work in progress ends at its next step, with nothing written.
    void stop() { stopping_ = true; }

Q_SIGNALS:
    // done of total steps; what is being done.
    void progressed(int done, int total, const QString& what);
    void finished();

private:
    // Runs work on a thread of its own; deliver, on the window's thread,
    // once it has ended.
    void run(std::function<void()> work, std::function<void()> deliver);
    void onWindowThread(const std::function<void()>& call);
    // How far the work is, told on the window's thread.
    void say(int done, int total, const QString& what);
    void packDocument(const TestDocument& document, const QString& output, bool check_only,
                      std::function<void(PackedTest)> done);
    // The measurement, asked of the widgets on the window's thread.
    LabMeasure measureOnWindowThread();

    QThread* thread_ = nullptr;
    std::atomic<bool> stopping_ = false;
    bool destroying_ = false;
};

} // namespace vedalin::desk
