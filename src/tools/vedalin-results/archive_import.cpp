// Importing runs: which stored run an incoming run is, and what it adds.

#include "archive.h"
#include "archive_sql.h"
#include "run_matching.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>

namespace vedalin {

using namespace archive_sql;

namespace {

// Tries of a file's transaction that a concurrent import made fail (a
// deadlock or a busy database): the file is imported again from its start.
constexpr int importTries = 8;
// Serialises the imports of one server: which stored run an incoming run is
// must be decided by one import at a time, or two imports of the same new run
// would both store it.
constexpr int importLockId = 20261223;

} // namespace

bool Archive::importRuns(const QList<ResultRun>& runs, ImportCount* count, QString* error) {
    for (int attempt = 1;; ++attempt) {
        bool retry = false;
        ImportCount this_try;
        if (importOnce(runs, &this_try, error, &retry)) {
            *count = this_try;
            return true;
        }
        if (!retry || attempt == importTries) {
            return false;
        }
    }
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

bool Archive::importOnce(const QList<ResultRun>& runs, ImportCount* count, QString* error,
                         bool* retry) {
    QSqlDatabase db = database();
    QSqlQuery control(db);
    const auto failed = [&](const QSqlQuery* query) {
        const QSqlError e = query ? query->lastError() : db.lastError();
        *error = sqlError(e);
        *retry = !batch_ && isTransient(e, postgres_);
        if (batch_) {
            control.exec(QStringLiteral("ROLLBACK TO one_file"));
            control.exec(QStringLiteral("RELEASE one_file"));
        } else {
            control.exec(QStringLiteral("ROLLBACK"));
        }
        return false;
    };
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
            return failed(&control);
        }
    }

    QSqlQuery student_runs(db);
    QSqlQuery stored_answers(db);
    QSqlQuery insert_run(db);
    QSqlQuery add_header(db);
    QSqlQuery add_results(db);
    QSqlQuery insert_answer(db);
    if (!student_runs.prepare(QStringLiteral(
            "SELECT r.run_key, r.has_header, r.header_key, r.has_results, r.percent, r.grade,"
            " r.run_date, r.run_time FROM runs r WHERE r.who_key = ?"
            " ORDER BY r.imported_at, r.run_key"))) {
        return failed(&student_runs);
    }
    if (!stored_answers.prepare(QStringLiteral("SELECT ") + answerColumns +
                                QStringLiteral(" FROM answers a WHERE a.run_key = ?"
                                               " ORDER BY a.question"))) {
        return failed(&stored_answers);
    }
    if (!insert_run.prepare(QStringLiteral(
            "INSERT INTO runs (run_key, test_code, class_name, class_number, student_name,"
            " has_header, run_date, run_time, option_order, has_results, percent, grade, source,"
            " imported_at, header_key, who_key, test_fold, class_fold, name_fold)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
            " ON CONFLICT (run_key) DO NOTHING"))) {
        return failed(&insert_run);
    }
    if (!add_header.prepare(QStringLiteral(
            "UPDATE runs SET has_header = 1, run_date = ?, run_time = ?, option_order = ?,"
            " header_key = ? WHERE run_key = ? AND has_header = 0"))) {
        return failed(&add_header);
    }
    if (!add_results.prepare(
            QStringLiteral("UPDATE runs SET has_results = 1, percent = ?, grade = ?"
                           " WHERE run_key = ? AND has_results = 0"))) {
        return failed(&add_results);
    }
    if (!insert_answer.prepare(QStringLiteral(
            "INSERT INTO answers (run_key, question, answer, validity, answer_key, weight,"
            " seconds, attempts, help_flags) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
        return failed(&insert_answer);
    }
    const QString now = QDateTime::currentDateTime().toString(Qt::ISODate);
    const auto store_answers = [&](const QString& key, const QList<QuestionRecord>& answers) {
        for (const QuestionRecord& a : answers) {
            insert_answer.bindValue(0, key);
            insert_answer.bindValue(1, a.question);
            insert_answer.bindValue(2, a.answer);
            insert_answer.bindValue(3, a.validity);
            insert_answer.bindValue(4, a.key);
            insert_answer.bindValue(5, a.weight);
            insert_answer.bindValue(6, a.seconds);
            insert_answer.bindValue(7, a.attempts);
            insert_answer.bindValue(8, a.help_flags);
            if (!insert_answer.exec()) {
                return false;
            }
        }
        return true;
    };
    for (const ResultRun& run : runs) {
        const QString who = whoKey(run);
        student_runs.bindValue(0, who);
        if (!student_runs.exec()) {
            return failed(&student_runs);
        }
        QList<StoredRun> stored;
        while (student_runs.next()) {
            StoredRun s;
            s.run.key = student_runs.value(0).toString();
            s.run.has_header = student_runs.value(1).toInt() != 0;
            s.header_key = student_runs.value(2).toString();
            s.run.has_results = student_runs.value(3).toInt() != 0;
            if (!student_runs.value(4).isNull()) {
                s.run.percent = student_runs.value(4).toInt();
            }
            s.run.grade = student_runs.value(5).toString();
            s.run.date = QDate::fromString(student_runs.value(6).toString(), Qt::ISODate);
            s.run.time =
                QTime::fromString(student_runs.value(7).toString(), QStringLiteral("HH:mm:ss"));
            stored << s;
        }
        for (StoredRun& s : stored) {
            if (!s.run.has_results) {
                continue;
            }
            stored_answers.bindValue(0, s.run.key);
            if (!stored_answers.exec()) {
                return failed(&stored_answers);
            }
            while (stored_answers.next()) {
                s.run.answers << answerFrom(stored_answers, 0);
            }
        }

        const Match match = matchRun(run, stored);
        if (!match.stored) {
            // A new run; its content key, or (taken by another run with the
            // same header) a key made of it and a number, which differs from
            // the first from its first character on, as remove shows them.
            const QString base = !run.key.isEmpty() ? run.key
                                 : run.has_header   ? headerKey(run)
                                                    : resultsKey(run);
            bool inserted = false;
            QString key;
            for (int n = 1; !inserted; ++n) {
                key = n == 1 ? base
                             : QString::fromLatin1(QCryptographicHash::hash(
                                                       (base + u'-' + QString::number(n)).toUtf8(),
                                                       QCryptographicHash::Sha1)
                                                       .toHex());
                int i = 0;
                for (const QVariant& value :
                     {QVariant(key), QVariant(run.test_code), QVariant(run.class_name.trimmed()),
                      QVariant(run.class_number.trimmed()), QVariant(run.student_name),
                      QVariant(int(run.has_header)),
                      textOrNull(run.date.toString(Qt::ISODate), run.has_header),
                      textOrNull(run.time.toString(QStringLiteral("HH:mm:ss")), run.has_header),
                      textOrNull(run.option_order, run.has_header), QVariant(int(run.has_results)),
                      orNull(run.percent), textOrNull(run.grade, run.has_results),
                      QVariant(run.source), QVariant(now),
                      textOrNull(headerKey(run), run.has_header), QVariant(who),
                      QVariant(foldedForChoice(run.test_code)),
                      QVariant(foldedForChoice(run.class_name)),
                      QVariant(foldedForChoice(run.student_name))}) {
                    insert_run.bindValue(i++, value);
                }
                if (!insert_run.exec()) {
                    return failed(&insert_run);
                }
                inserted = insert_run.numRowsAffected() == 1;
            }
            if (!store_answers(key, run.answers)) {
                return failed(&insert_answer);
            }
            ++count->added;
            continue;
        }

        const StoredRun& s = *match.stored;
        bool changed = false;
        if (run.has_header && !s.run.has_header) {
            add_header.bindValue(0, run.date.toString(Qt::ISODate));
            add_header.bindValue(1, run.time.toString(QStringLiteral("HH:mm:ss")));
            add_header.bindValue(2, run.option_order);
            add_header.bindValue(3, headerKey(run));
            add_header.bindValue(4, s.run.key);
            if (!add_header.exec()) {
                return failed(&add_header);
            }
            changed = true;
        }
        if (run.has_results && !s.run.has_results) {
            add_results.bindValue(0, orNull(run.percent));
            add_results.bindValue(1, run.grade);
            add_results.bindValue(2, s.run.key);
            if (!add_results.exec()) {
                return failed(&add_results);
            }
            changed = true;
        }
        QSet<int> held;
        for (const QuestionRecord& a : s.run.answers) {
            held.insert(a.question);
        }
        QList<QuestionRecord> missing;
        for (const QuestionRecord& a : run.answers) {
            if (!held.contains(a.question)) {
                missing << a;
            }
        }
        if (!store_answers(s.run.key, missing)) {
            return failed(&insert_answer);
        }
        changed = changed || !missing.isEmpty();
        ++(changed ? count->completed : count->known);
    }
    if (batch_) {
        return control.exec(QStringLiteral("RELEASE one_file")) || failed(&control);
    }
    return control.exec(QStringLiteral("COMMIT")) || failed(&control);
}

} // namespace vedalin
