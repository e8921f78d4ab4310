#pragma once

// What the archive's files share of talking to its database: the drivers'
// error texts, binding values, the columns of a stored answer.

#include "results/result_records.h"
#include "results/result_run.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class QSqlError;

namespace vedalin::archive_sql {

// The columns of a run and of its answers, as the queries name them.
extern const QString runColumns;
extern const QString answerColumns;

bool isPostgresUrl(const QString& location);
QString sqlError(const QSqlError& error);
// Errors after which the whole transaction may simply be tried again.
bool isTransient(const QSqlError& error, bool postgres);
QVariant orNull(const std::optional<int>& value);
QVariant textOrNull(const QString& value, bool present);
bool execAll(QSqlQuery& query, const QStringList& statements, QString* error);
QStringList statementList(const char* const* first, const char* const* last);
// Prepares the statement, binds the values in order and runs it.
bool runBound(QSqlQuery& query, const QString& sql, const QVariantList& values);
class Statement;

// A stored answer from its columns (answerColumns) from the first on.
QuestionRecord answerFrom(const QSqlQuery& query, int first);
QuestionRecord answerFrom(const Statement& query, int first);
// A stored run, without its answers, from its columns (runColumns) from the
// first on.
ResultRun runFrom(const QSqlQuery& query, int first);

} // namespace vedalin::archive_sql
