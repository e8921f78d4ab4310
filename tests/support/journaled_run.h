#pragma once

#include "results/answer_journal.h"
#include "app/controls.h"
#include "results/result_lines.h"
#include "test_run.h"

#include <QDir>
#include <memory>

namespace vedalin::testing {

// A test run whose every step is written to an answer journal from the run
// state after it, as the window's procedures journal it: the registration at
// the start, each question put on screen, each answer click (also the one
// that restores a stored answer), each help used.
class JournaledRun {
public:
    explicit JournaledRun(TestRun& run) : run_(run) {}

    QString journalPath() const { return run_.folder().file(QStringLiteral("ABC.0AJ")); }
    AnswerJournal& journal() { return *journal_; }

    void start(const QString& name = QStringLiteral("Иван Петров Иванов"),
               const QString& number = QStringLiteral(" 5"),
               const QString& grade = QStringLiteral("10а")) {
        run_.start(name, number, grade);
        journal_ = std::make_unique<AnswerJournal>(journalPath());
        QString error;
        ASSERT_TRUE(journal_->open(&error)) << error.toStdString();
        const RunState& s = run_.state();
        const ScreenModel& screen = run_.screen();
        JournalRegistration r;
        r.test_code = s.test_code;
        r.result_path = s.result_path;
        r.result_format = s.config.settings[Setting::ResultFile];
        r.separator = resultSeparator(s.config.settings[Setting::ResultFile]);
        r.class_name = registrationField(screen.klas[ClassNameBox].items.value(0));
        r.class_number = registrationField(screen.klas[NumberBox].items.value(0));
        r.student_name = registrationField(screen.Text_Dru[NameBox].text);
        r.date = run_.host.clock.toString(QStringLiteral("MM-dd-yyyy"));
        r.time = run_.host.clock.toString(QStringLiteral("HH:mm:ss"));
        r.option_order = s.option_order;
        r.question_count = s.question_count;
        r.mandatory_count = s.mandatory_count;
        r.seq_offset = s.seq_offset;
        r.seq_step = s.seq_step;
        r.hint_penalty = s.config.settings[Setting::HintPenalty];
        for (int q = 1; q <= s.question_count; ++q) {
            r.keys << run_.content().item(Family::Otgowori, 0, q);
            r.weights << run_.content().item(Family::Otgowori, 1, q);
        }
        journal_->registration(r);
        previous_ = RunState();
        previous_.given_answer.fill(-1);
        previous_.help_flags.fill(QStringLiteral("00000"));
        shown();
        changes();
    }
    void answer(int slot) {
        run_.answer(slot);
        changes();
    }
    void forward() {
        run_.forward();
        if (!run_.window().ended()) {
            shown();
        }
        changes();
    }
    void back() {
        run_.back();
        shown();
        changes();
    }
    // The "?" hint, confirmed.
    void hint() {
        run_.host.answers = {MessageButton::Yes};
        run_.window().cmdTest_Click(5);
        changes();
    }
    // The help material of the question.
    void questionHelp() {
        run_.window().mnu_help_dopuln_wypros_Click();
        changes();
    }
    // "Изход", confirmed: the program writes its results.
    void exit() {
        run_.host.answers = {MessageButton::Yes};
        run_.window().mnuKrajtest_Click();
    }

private:
    void shown() {
        const RunState& s = run_.state();
        const int q = s.nav.question;
        journal_->questionShown(s.nav.position, q, s.correct_answer[q], s.help_flags[q]);
    }

    void changes() {
        const RunState& s = run_.state();
        for (int q = 1; q <= s.question_count; ++q) {
            if (s.attempts[q] != previous_.attempts[q]) {
                const int slot = s.given_answer[q];
                journal_->answer(q, slot, s.option_order.mid(slot - 1, 1).toInt(), s.attempts[q]);
            }
            for (int kind = int(HelpFlag::Hint); kind <= int(HelpFlag::Explanation); ++kind) {
                if (s.help_flags[q][kind - 1] != u'2' ||
                    previous_.help_flags[q][kind - 1] == u'2') {
                    continue;
                }
                if (kind == int(HelpFlag::Hint)) {
                    journal_->hint(q, removedSlot(q));
                } else if (kind == int(HelpFlag::Explanation)) {
                    journal_->explanation(q);
                } else {
                    journal_->helpUsed(q, HelpFlag(kind));
                }
            }
        }
        previous_ = s;
    }

    int removedSlot(int q) const {
        for (int k = 1; k <= run_.state().option_count; ++k) {
            if (!run_.screen().Otgowor[k].enabled) {
                return k;
            }
        }
        return 1 + q % run_.state().option_count;
    }

    TestRun& run_;
    std::unique_ptr<AnswerJournal> journal_;
    RunState previous_;
};

} // namespace vedalin::testing
