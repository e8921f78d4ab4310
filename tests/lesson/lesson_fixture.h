#pragma once

// What the lesson's tests share: a lab of machines with their keys, lab
// folders and agents' files; students who take the test at those machines
// through the engine itself (the program's own journal, marker and result
// file); and waiting on the event loop.

#include "lab_config.h"
#include "lab_making.h"
#include "protocol.h"
#include "run_setup.h"
#include "scratch_folder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

// Texts as they read in a failed expectation.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace vedalin::testing {

// Runs the event loop until done() holds or msecs have passed.
inline bool waitFor(const std::function<bool()>& done, int msecs) {
    QDeadlineTimer deadline(msecs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Runs the event loop for msecs.
inline void runFor(int msecs) {
    waitFor([] { return false; }, msecs);
}

// The machines pc01..pcNN of a lab, each with its key and its lab folder,
// and the lesson's folder at the desk.
class TestLab {
public:
    explicit TestLab(int machines) : machines_(machines) {
        for (int i = 0; i < machines; ++i) {
            folders_.push_back(std::make_unique<ScratchFolder>());
            // A lab folder is every student's: the agent reads it as another user.
            QFile::setPermissions(folders_.back()->path(), QFileDevice::Permissions(0x7777));
            QByteArray key(lab::keyBytes, Qt::Uninitialized);
            for (int b = 0; b < lab::keyBytes; ++b) {
                key[b] = char((i * 131 + b * 7 + 1) & 0xff);
            }
            keys_.insert(name(i), key);
        }
    }
    int size() const { return machines_; }
    static QString name(int i) {
        return QStringLiteral("pc%1").arg(i + 1, 2, 10, QLatin1Char('0'));
    }
    const ScratchFolder& folder(int i) const { return *folders_[size_t(i)]; }
    QString lessonFolder() const { return desk_.filePath(QStringLiteral("lesson")); }
    QString deskFile(const QString& name) const { return desk_.filePath(name); }

    lab::LabKeys keys(quint16 port) const {
        lab::LabKeys lab;
        lab.desk = {QStringLiteral("127.0.0.1"), port};
        lab.keys = keys_;
        return lab;
    }
    lab::AgentConfig agentConfig(int i, quint16 port) const {
        return {
            {QStringLiteral("127.0.0.1"), port}, name(i), keys_.value(name(i)), folder(i).path()};
    }
    // The desk's store of keys, for the server's executable.
    QString writeKeys(quint16 port) const {
        const QString path = deskFile(QStringLiteral("lab-keys.toml"));
        EXPECT_TRUE(lab::writeLabKeys(path, keys(port)).isEmpty());
        return path;
    }
    // The machine's /etc/vedalin/lab.toml, for the agent's executable.
    QString writeAgentConfig(int i, quint16 port) const {
        const QString path = deskFile(name(i) + QStringLiteral(".lab.toml"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lab::agentConfigText(agentConfig(i, port)));
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }

private:
    int machines_;
    std::vector<std::unique_ptr<ScratchFolder>> folders_;
    QMap<QString, QByteArray> keys_;
    QTemporaryDir desk_;
};

// The configuration of the lab's test ABC: results appended to ABC00.CSV,
// and a grade scale.
inline ConfigSource lessonConfig(QMap<Setting, int> more = {}) {
    QMap<Setting, int> settings{
        {Setting::ResultFile, 1}, {Setting::Help, 1}, {Setting::MaySkip, 1}};
    for (auto it = more.cbegin(); it != more.cend(); ++it) {
        settings.insert(it.key(), it.value());
    }
    ConfigSource config = abcConfig(settings);
    config.grades = {{50, QStringLiteral("Среден (3.00)")}, {90, QStringLiteral("Отличен (6.00)")}};
    return config;
}

// One student after another at a lab machine, each a start of the program
// in the machine's folder, taking the test step by step: the start (the
// registration screen), the registration, then for each question an
// answer, some seconds, the next question, and at the end "Изход".
class Seat {
public:
    Seat(const ScratchFolder& folder, int machine, int questions)
        : folder_(folder), machine_(machine), questions_(questions) {}

    // One step of the student at the machine now; false when the students
    // planned are done.
    bool step(int students) {
        if (run_number_ >= students) {
            return false;
        }
        if (!run_) {
            run_.emplace(
                RunSetup()
                    .questionCount(questions_)
                    .keyList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
                    .in(folder_));
            run_->load();
            phase_ = 0;
            return true;
        }
        if (phase_ == 0) {
            run_->start(studentName(machine_, run_number_), QStringLiteral(" %1").arg(machine_ + 1),
                        QStringLiteral("10а"));
            phase_ = 1;
            return true;
        }
        const int question = (phase_ + 1) / 2;
        if (question > questions_) {
            run_->leave();
            run_.reset();
            ++run_number_;
            return true;
        }
        if (phase_ % 2 == 1) {
            // Each student answers their own way: a mark of who it was.
            run_->answer(1 + (question + machine_ + run_number_) % 3);
            run_->tick(2);
        } else if (question < questions_) {
            run_->forward();
        }
        ++phase_;
        return true;
    }
    // The program ends at once, as when the machine is switched off.
    void breakOff() { run_.reset(); }
    bool running() const { return run_.has_value(); }
    int finishedRuns() const { return run_number_; }
    static QString studentName(int machine, int run) {
        return QStringLiteral("Ученик %1-%2").arg(machine + 1).arg(run + 1);
    }

private:
    const ScratchFolder& folder_;
    int machine_;
    int questions_;
    int run_number_ = 0;
    int phase_ = 0;
    std::optional<TestRun> run_;
};

} // namespace vedalin::testing
