// Importing runs: which stored run an incoming run is, what it adds, and the
// halves of split runs joined.

#include "archive_import.h"

#include "archive_sql.h"
#include "results/answer_journal_reader.h"
#include "run_matching.h"
#include "text_folding.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace vedalin {

using namespace archive_sql;

namespace {

// Serialises the imports of one server: which stored run an incoming run is
// must be decided by one import at a time, or two imports of the same new run
// would both store it.
constexpr int importLockId = 20261223;

// The columns a stored run is compared with.
const QString candidateColumns =
    QStringLiteral("r.run_key, r.has_header, r.has_results, r.percent, r.grade, r.run_date,"
                   " r.run_time, r.option_order, r.header_key");

const QString timeFormat = QStringLiteral("HH:mm:ss");

QString isoDateTime(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// A run's times are the lab machine's clock times, kept as Qt::UTC.
QDateTime fromIso(const QString& date, const QString& time) {
    return QDateTime(QDate::fromString(date, Qt::ISODate), QTime::fromString(time, timeFormat),
                     Qt::UTC);
}

void bindText(Statement& s, int place, const QString& text, bool present) {
    if (present) {
        s.bind(place, text);
    } else {
        s.bindNull(place);
    }
}

QString whenText(const ResultRun& run) {
    return run.date.toString(QStringLiteral("dd.MM.yyyy")) + u' ' + run.time.toString(timeFormat);
}

QString weightText(double weight) {
    return QLocale(QLocale::Bulgarian).toString(weight, 'g', 6);
}

} // namespace

bool Archive::prepareStatements(QString* error) {
    if (statements_) {
        return true;
    }
    const QSqlDatabase db = database();
    auto s = std::make_unique<Statements>();
    const auto prepare = [&](std::unique_ptr<Statement>* into, const QString& sql) {
        *into = prepareStatement(db, sql, error);
        return *into != nullptr;
    };
    const QString limit = QStringLiteral(" LIMIT %1").arg(comparedRuns + 1);
    // How many there are, up to one more than are compared, from the index
    // alone: most runs have none, and a crafted many are not read.
    const auto counted = [&limit](const QString& condition) {
        return QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM runs r WHERE ") + condition +
               limit + QStringLiteral(") AS c");
    };
    if (!prepare(&s->by_content,
                 QStringLiteral("SELECT r.run_key FROM runs r WHERE r.content_key = ? LIMIT 1")) ||
        !prepare(&s->by_header, QStringLiteral("SELECT ") + candidateColumns +
                                    QStringLiteral(" FROM runs r WHERE r.header_key = ?"
                                                   " ORDER BY r.has_results, r.run_key") +
                                    limit) ||
        !prepare(&s->count_header, counted(QStringLiteral("r.header_key = ?"))) ||
        !prepare(
            &s->count_results,
            counted(QStringLiteral("r.who_key = ? AND r.has_results = 1 AND r.percent = ?"))) ||
        !prepare(&s->count_loose,
                 counted(QStringLiteral("r.who_key = ? AND r.has_results = 1 AND r.percent = ?"
                                        " AND r.has_header = 0"))) ||
        !prepare(&s->waiting_header,
                 QStringLiteral("SELECT r.run_key FROM runs r WHERE r.header_key = ?"
                                " AND r.has_results = 0 AND NOT EXISTS (SELECT 1 FROM runs j"
                                " WHERE j.joined_to = r.run_key) ORDER BY r.run_key LIMIT 1")) ||
        !prepare(&s->joined_results,
                 QStringLiteral("SELECT j.run_key, j.percent, j.grade FROM runs j"
                                " WHERE j.joined_to = ? AND j.removed_at IS NULL LIMIT 1")) ||
        !prepare(&s->by_results, QStringLiteral("SELECT ") + candidateColumns +
                                     QStringLiteral(" FROM runs r WHERE r.who_key = ?"
                                                    " AND r.has_results = 1 AND r.percent = ?"
                                                    " ORDER BY r.has_header, r.run_key") +
                                     limit) ||
        !prepare(&s->loose_by_results,
                 QStringLiteral("SELECT ") + candidateColumns +
                     QStringLiteral(" FROM runs r WHERE r.who_key = ? AND r.has_results = 1"
                                    " AND r.percent = ? AND r.has_header = 0"
                                    " ORDER BY r.run_key") +
                     limit) ||
        !prepare(&s->answers, QStringLiteral("SELECT ") + answerColumns +
                                  QStringLiteral(" FROM answers a WHERE a.run_key = ?"
                                                 " ORDER BY a.question")) ||
        !prepare(&s->insert_run,
                 QStringLiteral(
                     "INSERT INTO runs (run_key, test_code, class_name, class_number,"
                     " student_name, has_header, run_date, run_time, option_order, has_results,"
                     " percent, grade, source, imported_at, header_key, who_key, test_fold,"
                     " class_fold, name_fold, content_key, last_question, written_by)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                     " ON CONFLICT (run_key) DO NOTHING")) ||
        !prepare(&s->insert_answer,
                 QStringLiteral("INSERT INTO answers (run_key, question, answer, validity,"
                                " answer_key, weight, seconds, attempts, help_flags)"
                                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")) ||
        !prepare(&s->add_header,
                 QStringLiteral("UPDATE runs SET has_header = 1, run_date = ?, run_time = ?,"
                                " option_order = ?, header_key = ?, content_key = ?,"
                                " last_question = ?, written_by = NULL, joined_to = NULL"
                                " WHERE run_key = ?")) ||
        !prepare(&s->add_results,
                 QStringLiteral("UPDATE runs SET has_results = 1, percent = ?, grade = ?,"
                                " content_key = ?, last_question = ? WHERE run_key = ?")) ||
        !prepare(&s->set_content, QStringLiteral("UPDATE runs SET content_key = ?,"
                                                 " last_question = ? WHERE run_key = ?")) ||
        !prepare(&s->halves,
                 QStringLiteral("SELECT r.run_key, r.has_header, r.has_results, r.run_date,"
                                " r.run_time, r.written_by, r.joined_to, r.source FROM runs r"
                                " WHERE r.who_key = ? AND r.removed_at IS NULL")) ||
        !prepare(&s->set_joined,
                 QStringLiteral("UPDATE runs SET joined_to = ? WHERE run_key = ?"))) {
        return false;
    }
    statements_ = std::move(s);
    return true;
}

bool Archive::beginBatch(QString* error) {
    if (postgres_ || batch_) {
        return true;
    }
    QSqlQuery query(database());
    // The write lock from the start: a second import waits here, not half-way.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        *error = sqlError(query.lastError());
        return false;
    }
    batch_ = true;
    batch_age_.start();
    return true;
}

bool Archive::commitBatch(QString* error) {
    if (!batch_) {
        return true;
    }
    batch_ = false;
    QSqlQuery query(database());
    if (!query.exec(QStringLiteral("COMMIT"))) {
        *error = sqlError(query.lastError());
        query.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

bool Archive::beginFile(QString* error, bool* retry) {
    *retry = false;
    abandonFile();
    if (!prepareStatements(error)) {
        return false;
    }
    QSqlQuery control(database());
    // Outside a batch, an SQLite file is locked for writing from the start
    // and a server's imports take their turns, so that no other import
    // stores a run between this one's looking and storing.
    if (batch_) {
        if (!control.exec(QStringLiteral("SAVEPOINT one_file"))) {
            *error = sqlError(control.lastError());
            return false;
        }
    } else {
        if (!control.exec(postgres_ ? QStringLiteral("BEGIN")
                                    : QStringLiteral("BEGIN IMMEDIATE"))) {
            *error = sqlError(control.lastError());
            *retry = isTransient(control.lastError(), postgres_);
            return false;
        }
        if (postgres_ &&
            !control.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(importLockId))) {
            *error = sqlError(control.lastError());
            *retry = isTransient(control.lastError(), postgres_);
            control.exec(QStringLiteral("ROLLBACK"));
            return false;
        }
    }
    file_ = std::make_unique<FileImport>();
    file_->now = QDateTime::currentDateTime().toString(Qt::ISODate);
    if (!loose_results_) {
        QSqlQuery loose(database());
        if (!loose.exec(QStringLiteral("SELECT DISTINCT r.who_key FROM runs r"
                                       " WHERE r.has_header = 0 AND r.has_results = 1"))) {
            *error = sqlError(loose.lastError());
            abandonFile();
            return false;
        }
        QSet<QString> students;
        while (loose.next()) {
            students.insert(loose.value(0).toString());
        }
        loose_results_ = std::move(students);
    }
    return true;
}

void Archive::abandonFile() {
    if (!file_) {
        return;
    }
    file_.reset();
    QSqlQuery control(database());
    if (batch_) {
        control.exec(QStringLiteral("ROLLBACK TO one_file"));
        control.exec(QStringLiteral("RELEASE one_file"));
    } else {
        control.exec(QStringLiteral("ROLLBACK"));
    }
    // What it learnt of the students may have been rolled back with it.
    loose_results_.reset();
}

// One incoming run against the archive: found, completed or stored.
class Archive::RunImport {
public:
    RunImport(Archive& archive, const ResultRun& run)
        : a_(archive), s_(*archive.statements_), f_(*archive.file_), run_(run) {}

    QString error;
    bool transient = false;

    bool import() {
        content_ = contentKey(run_);
        const QString& content = content_;
        s_.by_content->bind(0, content);
        if (!exec(*s_.by_content)) {
            return false;
        }
        if (s_.by_content->next()) {
            ++f_.count.known;
            return true;
        }
        who_ = whoKey(run_);
        if (run_.has_header) {
            return withHeader(content);
        }
        QList<StoredRun> stored;
        bool too_many = false;
        if (!candidates(By::Results, *s_.count_results, *s_.by_results, &stored, &too_many)) {
            return false;
        }
        if (const StoredRun* agreeing = too_many ? nullptr : agreeingRun(stored, run_)) {
            return complete(*agreeing);
        }
        return insert(content, FileImport::Kind::ResultsAlone);
    }

private:
    bool withHeader(const QString& content) {
        header_ = headerKey(run_);
        const QString& header = header_;
        QList<StoredRun> same_header;
        bool too_many = false;
        if (!candidates(By::Header, *s_.count_header, *s_.by_header, &same_header, &too_many)) {
            return false;
        }
        if (!run_.has_results) {
            if (!same_header.isEmpty()) {
                ++f_.count.known;
                return true;
            }
            return insert(content, FileImport::Kind::HeaderAlone);
        }
        if (!too_many) {
            if (const StoredRun* agreeing = agreeingRun(same_header, run_)) {
                return complete(*agreeing);
            }
            for (const StoredRun& s : same_header) {
                if (!s.run.has_results) {
                    return complete(s);
                }
            }
        } else {
            // Too many runs of this header line to compare: one still
            // waiting for its results takes them.
            s_.waiting_header->bind(0, header);
            if (!exec(*s_.waiting_header)) {
                return false;
            }
            if (s_.waiting_header->next()) {
                StoredRun waiting;
                waiting.run = run_;
                waiting.run.key = s_.waiting_header->text(0);
                waiting.run.has_results = false;
                waiting.run.percent.reset();
                waiting.run.grade.clear();
                waiting.run.answers.clear();
                waiting.header_key = header;
                return complete(waiting);
            }
        }
        if (same_header.isEmpty()) {
            // Its results may be stored already without a header line: the
            // other half of a run split between two files.
            QList<StoredRun> loose;
            bool too_many_loose = false;
            if (!candidates(By::Results, *s_.count_loose, *s_.loose_by_results, &loose,
                            &too_many_loose)) {
                return false;
            }
            if (const StoredRun* agreeing = too_many_loose ? nullptr : agreeingRun(loose, run_)) {
                return addHeader(*agreeing);
            }
        } else if (!too_many) {
            noteWeightChanges(same_header);
        }
        // Another run under a header line that has its own results.
        return insert(content, FileImport::Kind::Whole);
    }

    // The stored runs a statement finds, with their results (their own or
    // those joined to them); too_many, and none read, when there are more
    // than can be compared, as the count tells. Both statements take the
    // incoming run's header key, or its student and percentage.
    enum class By { Header, Results };
    bool candidates(By by, Statement& count, Statement& query, QList<StoredRun>* out,
                    bool* too_many) {
        *too_many = false;
        for (Statement* s : {&count, &query}) {
            if (by == By::Header) {
                s->bind(0, header_);
            } else {
                s->bind(0, who_);
                s->bind(1, qint64(run_.percent.value_or(-1)));
            }
        }
        if (!exec(count) || !count.next()) {
            return false;
        }
        const qint64 found = count.integer(0);
        header_taken_ = header_taken_ || (by == By::Header && found > 0);
        if (found == 0) {
            return true;
        }
        if (found > comparedRuns) {
            *too_many = true;
            return true;
        }
        if (!exec(query)) {
            return false;
        }
        while (query.next()) {
            StoredRun s;
            s.run.key = query.text(0);
            s.run.test_code = run_.test_code;
            s.run.class_name = run_.class_name;
            s.run.class_number = run_.class_number;
            s.run.student_name = run_.student_name;
            s.run.has_header = query.integer(1) != 0;
            s.run.has_results = query.integer(2) != 0;
            if (!query.isNull(3)) {
                s.run.percent = int(query.integer(3));
            }
            s.run.grade = query.text(4);
            s.run.date = QDate::fromString(query.text(5), Qt::ISODate);
            s.run.time = QTime::fromString(query.text(6), timeFormat);
            s.run.option_order = query.text(7);
            s.header_key = query.text(8);
            s.results_key = s.run.has_results ? s.run.key : QString();
            *out << s;
        }
        for (StoredRun& s : *out) {
            if (!s.run.has_results && s.run.has_header) {
                s_.joined_results->bind(0, s.run.key);
                if (!exec(*s_.joined_results)) {
                    return false;
                }
                if (s_.joined_results->next()) {
                    s.results_key = s_.joined_results->text(0);
                    s.run.has_results = true;
                    if (!s_.joined_results->isNull(1)) {
                        s.run.percent = int(s_.joined_results->integer(1));
                    }
                    s.run.grade = s_.joined_results->text(2);
                }
            }
            if (s.run.has_results && !answersOf(s.results_key, &s.run.answers)) {
                return false;
            }
        }
        return true;
    }

    bool answersOf(const QString& key, QList<QuestionRecord>* answers) {
        s_.answers->bind(0, key);
        if (!exec(*s_.answers)) {
            return false;
        }
        while (s_.answers->next()) {
            *answers << answerFrom(*s_.answers, 0);
        }
        return true;
    }

    // The incoming run adds to a stored one what it lacks: its results, or
    // the questions a partial copy missed.
    bool complete(const StoredRun& s) {
        if (!s.run.has_results) {
            Statement& add = *s_.add_results;
            add.bind(0, qint64(*run_.percent));
            add.bind(1, run_.grade);
            add.bind(2, content_);
            add.bind(3, qint64(run_.lastQuestion()));
            add.bind(4, s.run.key);
            if (!exec(add) || !insertAnswers(s.run.key, run_.answers)) {
                return false;
            }
            f_.touched.insert(who_);
            ++f_.count.completed;
            return true;
        }
        QSet<int> held;
        for (const QuestionRecord& a : s.run.answers) {
            held.insert(a.question);
        }
        QList<QuestionRecord> missing;
        for (const QuestionRecord& a : run_.answers) {
            if (!held.contains(a.question)) {
                missing << a;
            }
        }
        if (missing.isEmpty()) {
            ++f_.count.known;
            return true;
        }
        if (!insertAnswers(s.results_key, missing)) {
            return false;
        }
        // The row of the results gets its new content: the stored run's,
        // without the header line when they are a half joined to it.
        ResultRun merged = s.run;
        merged.answers << missing;
        std::sort(merged.answers.begin(), merged.answers.end(),
                  [](const QuestionRecord& x, const QuestionRecord& y) {
                      return x.question < y.question;
                  });
        if (s.results_key != s.run.key) {
            merged.has_header = false;
        }
        Statement& set = *s_.set_content;
        set.bind(0, contentKey(merged));
        set.bind(1, qint64(merged.lastQuestion()));
        set.bind(2, s.results_key);
        if (!exec(set)) {
            return false;
        }
        ++f_.count.completed;
        return true;
    }

    // Results stored without a header line get the incoming run's: the two
    // halves of a split run met in one copy.
    bool addHeader(const StoredRun& loose) {
        QSet<int> held;
        for (const QuestionRecord& a : loose.run.answers) {
            held.insert(a.question);
        }
        QList<QuestionRecord> missing;
        for (const QuestionRecord& a : run_.answers) {
            if (!held.contains(a.question)) {
                missing << a;
            }
        }
        ResultRun merged = loose.run;
        merged.has_header = true;
        merged.date = run_.date;
        merged.time = run_.time;
        merged.option_order = run_.option_order;
        merged.answers << missing;
        std::sort(merged.answers.begin(), merged.answers.end(),
                  [](const QuestionRecord& x, const QuestionRecord& y) {
                      return x.question < y.question;
                  });
        Statement& add = *s_.add_header;
        add.bind(0, run_.date.toString(Qt::ISODate));
        add.bind(1, run_.time.toString(timeFormat));
        add.bind(2, run_.option_order);
        add.bind(3, header_);
        add.bind(4, contentKey(merged));
        add.bind(5, qint64(merged.lastQuestion()));
        add.bind(6, loose.run.key);
        if (!exec(add) || !insertAnswers(loose.run.key, missing)) {
            return false;
        }
        f_.touched.insert(who_);
        ++f_.count.completed;
        return true;
    }

    // A run of a header line whose stored runs have other results: said when
    // it is one of them but for some question's weight, as a copy with its
    // weights edited is.
    void noteWeightChanges(const QList<StoredRun>& same_header) {
        for (const StoredRun& s : same_header) {
            if (!s.run.has_results) {
                continue;
            }
            const QList<WeightChange> changes = weightChanges(s.run, run_);
            if (changes.isEmpty()) {
                continue;
            }
            QStringList which;
            for (const WeightChange& c : changes) {
                which << QStringLiteral("въпрос %1: %2 вместо %3")
                             .arg(c.question)
                             .arg(weightText(c.incoming), weightText(c.stored));
            }
            f_.notes << ImportNote{
                run_.source,
                QStringLiteral("работата на %1 от %2 е вече в архива с други тежести (%3); "
                               "внася се като отделен опит")
                    .arg(run_.student_name, whenText(run_), which.join(QStringLiteral(", ")))};
            return;
        }
    }

    bool insert(const QString& content, FileImport::Kind kind) {
        const QString base = !run_.key.isEmpty() ? run_.key
                             : run_.has_header   ? header_
                                                 : resultsKey(run_);
        const QString date = run_.date.toString(Qt::ISODate);
        const QString time = run_.time.toString(timeFormat);
        const QString test_fold = foldedCode(run_.test_code);
        const QString class_fold = foldedCode(run_.class_name);
        const QString name_fold = foldedForChoice(run_.student_name);
        Statement& insert = *s_.insert_run;
        QString key;
        // A key taken by another run of the same header line: a key made of
        // the base and the content, which differs from the first from its
        // first character on, as remove shows them; a number after that
        // only should two contents ever give one key.
        for (int n = header_taken_ ? 1 : 0;; ++n) {
            key = n == 0 ? base
                         : QString::fromLatin1(
                               QCryptographicHash::hash((base + u'-' + content +
                                                         (n > 1 ? QString::number(n) : QString()))
                                                            .toUtf8(),
                                                        QCryptographicHash::Sha1)
                                   .toHex());
            int i = 0;
            insert.bind(i++, key);
            insert.bind(i++, run_.test_code);
            insert.bind(i++, run_.class_name.trimmed());
            insert.bind(i++, run_.class_number.trimmed());
            insert.bind(i++, run_.student_name);
            insert.bind(i++, qint64(run_.has_header));
            bindText(insert, i++, date, run_.has_header);
            bindText(insert, i++, time, run_.has_header);
            bindText(insert, i++, run_.option_order, run_.has_header);
            insert.bind(i++, qint64(run_.has_results));
            if (run_.percent) {
                insert.bind(i++, qint64(*run_.percent));
            } else {
                insert.bindNull(i++);
            }
            bindText(insert, i++, run_.grade, run_.has_results);
            insert.bind(i++, run_.source);
            insert.bind(i++, f_.now);
            bindText(insert, i++, header_, run_.has_header);
            insert.bind(i++, who_);
            insert.bind(i++, test_fold);
            insert.bind(i++, class_fold);
            insert.bind(i++, name_fold);
            insert.bind(i++, content);
            insert.bind(i++, qint64(run_.lastQuestion()));
            const bool loose = !run_.has_header && run_.has_results;
            bindText(insert, i++, isoDateTime(run_.written_by), loose && run_.written_by.isValid());
            if (!exec(insert)) {
                return false;
            }
            if (insert.changes() == 1) {
                break;
            }
        }
        if (!insertAnswers(key, run_.answers)) {
            return false;
        }
        f_.added.insert(key, kind);
        if (kind == FileImport::Kind::ResultsAlone) {
            a_.loose_results_->insert(who_);
        }
        f_.touched.insert(who_);
        return true;
    }

    bool insertAnswers(const QString& key, const QList<QuestionRecord>& answers) {
        Statement& insert = *s_.insert_answer;
        for (const QuestionRecord& a : answers) {
            insert.bind(0, key);
            insert.bind(1, qint64(a.question));
            insert.bind(2, qint64(a.answer));
            insert.bind(3, qint64(a.validity));
            insert.bind(4, a.key);
            insert.bind(5, a.weight);
            insert.bind(6, qint64(a.seconds));
            insert.bind(7, qint64(a.attempts));
            insert.bind(8, a.help_flags);
            if (!exec(insert)) {
                return false;
            }
        }
        return true;
    }

    bool exec(Statement& statement) {
        if (statement.exec()) {
            return true;
        }
        error = statement.error();
        transient = statement.transient();
        return false;
    }

    Archive& a_;
    Statements& s_;
    FileImport& f_;
    const ResultRun& run_;
    QString who_;
    QString header_; // with a header line
    QString content_;
    bool header_taken_ = false; // another run has the key of its header line
};

bool Archive::importRuns(const QList<ResultRun>& runs, QString* error, bool* retry) {
    *retry = false;
    if (!file_) {
        *error = QStringLiteral("no file begun");
        return false;
    }
    for (const ResultRun& run : runs) {
        RunImport one(*this, run);
        if (!one.import()) {
            *error = one.error;
            *retry = !batch_ && one.transient;
            abandonFile();
            return false;
        }
    }
    return true;
}

bool Archive::endFile(ImportCount* count, QList<ImportNote>* notes, QString* error, bool* retry) {
    *retry = false;
    if (!file_) {
        *error = QStringLiteral("no file begun");
        return false;
    }
    FileImport& f = *file_;
    Statements& s = *statements_;
    const auto failed = [&](const Statement& statement) {
        *error = statement.error();
        *retry = !batch_ && statement.transient();
        abandonFile();
        return false;
    };
    // The halves of the students this file touched, joined anew; a pair
    // counts as one run, completed when one half was stored before.
    QHash<QString, QString> partner; // both ways
    for (const QString& who : std::as_const(f.touched)) {
        if (!loose_results_->contains(who)) {
            continue;
        }
        s.halves->bind(0, who);
        if (!s.halves->exec()) {
            return failed(*s.halves);
        }
        QList<RunHalf> halves;
        QHash<QString, QString> joined_now;
        QHash<QString, QString> sources;
        QHash<QString, QDateTime> started;
        while (s.halves->next()) {
            RunHalf h;
            h.key = s.halves->text(0);
            h.header = s.halves->integer(1) != 0;
            h.own_results = s.halves->integer(2) != 0;
            if (h.header) {
                h.started = fromIso(s.halves->text(3), s.halves->text(4));
                started.insert(h.key, h.started);
            } else if (!s.halves->isNull(5)) {
                const QString written = s.halves->text(5);
                h.written_by = fromIso(written.section(u'T', 0, 0), written.section(u'T', 1, 1));
            }
            if (!s.halves->isNull(6)) {
                joined_now.insert(h.key, s.halves->text(6));
            }
            sources.insert(h.key, s.halves->text(7));
            halves << h;
        }
        const QHash<QString, QString> pairs = pairHalves(halves);
        for (const RunHalf& h : halves) {
            if (h.header || !h.own_results) {
                continue;
            }
            const QString wanted = pairs.value(h.key);
            const QString now = joined_now.value(h.key);
            if (!wanted.isEmpty()) {
                partner.insert(h.key, wanted);
                partner.insert(wanted, h.key);
            }
            if (wanted == now) {
                continue;
            }
            Statement& set = *s.set_joined;
            bindText(set, 0, wanted, !wanted.isEmpty());
            set.bind(1, h.key);
            if (!set.exec()) {
                return failed(set);
            }
            if (!now.isEmpty() && !f.added.contains(now)) {
                const auto when = [&started](const QString& key) {
                    return started.value(key).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
                };
                f.notes << ImportNote{
                    sources.value(h.key),
                    wanted.isEmpty()
                        ? QStringLiteral("резултатите без заглавен ред вече не са на работата, "
                                         "започнала в %1: след нея ученикът е започнал друга")
                              .arg(when(now))
                        : QStringLiteral("резултатите без заглавен ред вече са на работата, "
                                         "започнала в %1, а не на тази от %2")
                              .arg(when(wanted), when(now))};
            }
        }
    }
    for (auto it = f.added.cbegin(); it != f.added.cend(); ++it) {
        const QString other = partner.value(it.key());
        if (other.isEmpty()) {
            ++f.count.added;
        } else if (!f.added.contains(other)) {
            ++f.count.completed;
        } else if (it.key() < other) {
            ++f.count.added; // both halves new: one run
        }
    }
    QSqlQuery control(database());
    if (!control.exec(batch_ ? QStringLiteral("RELEASE one_file") : QStringLiteral("COMMIT"))) {
        *error = sqlError(control.lastError());
        *retry = !batch_ && isTransient(control.lastError(), postgres_);
        abandonFile();
        return false;
    }
    *count = f.count;
    *notes = f.notes;
    file_.reset();
    return true;
}

bool Archive::finishedRunLengths(const QString& test_fold, QMap<int, int>* lengths,
                                 QString* error) const {
    QSqlQuery query(database());
    if (!runBound(query,
                  QStringLiteral("SELECT r.last_question, COUNT(*) FROM runs r"
                                 " WHERE r.test_fold = ? AND r.has_results = 1 AND r.grade <> ?"
                                 " AND r.removed_at IS NULL GROUP BY r.last_question"),
                  {test_fold, brokenOffGrade})) {
        *error = sqlError(query.lastError());
        return false;
    }
    lengths->clear();
    while (query.next()) {
        lengths->insert(query.value(0).toInt(), query.value(1).toInt());
    }
    return true;
}

bool Archive::classSpellings(const QString& test_fold, const QString& class_fold,
                             QMap<QString, int>* spellings, QString* error) const {
    QSqlQuery query(database());
    if (!runBound(query,
                  QStringLiteral("SELECT r.class_name, COUNT(*) FROM runs r WHERE r.test_fold = ?"
                                 " AND r.class_fold = ? AND r.removed_at IS NULL"
                                 " AND r.joined_to IS NULL GROUP BY r.class_name"),
                  {test_fold, class_fold})) {
        *error = sqlError(query.lastError());
        return false;
    }
    spellings->clear();
    while (query.next()) {
        (*spellings)[query.value(0).toString().trimmed()] += query.value(1).toInt();
    }
    return true;
}

} // namespace vedalin
