#pragma once

#include "presentation/controls.h"
#include "run_setup.h"

namespace vedalin::testing {

// A test run of test ABC with results on, whose program keeps its answer
// journal beside the run marker: the steps a student takes, named as the
// journal's tests need them.
class JournaledRun {
public:
    explicit JournaledRun(TestRun& run) : run_(run) {}

    QString journalPath() const { return run_.folder().file(QStringLiteral("ABC.0AJ")); }

    void start(const QString& name = QStringLiteral("Иван Петров Иванов"),
               const QString& number = QStringLiteral(" 5"),
               const QString& grade = QStringLiteral("10а")) {
        run_.start(name, number, grade);
    }
    void answer(int slot) { run_.answer(slot); }
    void forward() { run_.forward(); }
    void back() { run_.back(); }
    // Seconds of the clock.
    void tick(int seconds) { run_.tick(seconds); }
    // The "?" hint, confirmed.
    void hint() {
        run_.host.answers = {MessageButton::Yes};
        run_.window().cmdTest_Click(HintButton);
    }
    // The help material of the question.
    void questionHelp() { run_.window().mnu_help_dopuln_wypros_Click(); }
    // "Изход", confirmed: the program writes its results.
    void exit() { run_.leave(); }

private:
    TestRun& run_;
};

} // namespace vedalin::testing
