#pragma once
// The one way the report engine reaches a dealer's database. Whatever text a
// report or a filter value holds, a statement run here cannot change the
// database, is exactly one statement, ends within the time and row limits,
// and can be stopped at the database from another thread.
//
// The database is named by a URL:
//   ""                                 the demo database (generated on demand)
//   PATH or sqlite:///PATH             an SQLite file
//   postgresql://USER:PASS@HOST:PORT/DB  PostgreSQL through Qt's QPSQL driver
//                                      (postgres:// too; HOST may be a socket
//                                      folder given as ?host=/path; the
//                                      password best in ~/.pgpass)
//   postgresql:///?service=NAME        PostgreSQL through pg_service.conf
//
// SQLite: opened read-only, with an authorizer that allows nothing but
// reading and a progress handler that enforces the time limit and Cancel.
// PostgreSQL: a read-only session with statement_timeout; each statement is
// parsed alone first (the extended protocol refuses several commands) and
// runs in a READ ONLY transaction that is rolled back when its rows are read.
//
// A connection belongs to the thread that made it (QtSql's rule); only
// Cancel() may be called from another thread.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "base/error.h"
#include "reportengine/guard/limits.h"
#include "reportengine/guard/sql_value.h"

struct sqlite3_stmt;

namespace cvve::reportengine {

// Thrown when a run is stopped by its user (Cancel, or a progress function
// that returned false).
class Cancelled : public Error {
 public:
  Cancelled() : Error("the report was cancelled") {}
};

// A statement the guard would not run, or a run it ended at a limit. The
// database's own errors stay plain cvve::Error with its message.
class GuardError : public Error {
 public:
  enum class Kind { kRefused, kTimeout, kRowLimit };
  GuardError(Kind kind, const std::string& message) : Error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// The database refused the statement as written (a syntax error, an unknown
// column); `position` is the byte offset in the statement it pointed at, or
// -1 when it named none.
class StatementError : public Error {
 public:
  StatementError(const std::string& message, long long position)
      : Error(message), position_(position) {}
  // Passed on with more words around the database's own (a report's name):
  // `statement` is the one `position` points into, `reason` the database's
  // message alone.
  StatementError(const std::string& message, long long position, std::string statement,
                 std::string reason)
      : Error(message),
        position_(position),
        statement_(std::move(statement)),
        reason_(std::move(reason)) {}
  long long position() const { return position_; }
  const std::string& statement() const { return statement_; }
  const std::string& reason() const { return reason_; }

 private:
  long long position_;
  std::string statement_;
  std::string reason_;
};

class GuardedConnection;

// The rows of one running statement. Reading past the row limit, past the
// time limit or after Cancel throws; destroying it ends the statement (and
// on PostgreSQL rolls its transaction back).
class GuardedQuery {
 public:
  GuardedQuery(GuardedQuery&& other) noexcept;
  GuardedQuery& operator=(GuardedQuery&&) = delete;
  ~GuardedQuery();

  int ColumnCount() const;
  QString ColumnName(int column) const;
  // The next row; false at the end. Throws GuardError (row or time limit),
  // Cancelled, or cvve::Error with the database's message.
  bool Next();
  // The value as QtSql's drivers give it (SQLite: integers as qlonglong,
  // reals as double, NULL as a null QString, text and blobs as QString and
  // QByteArray).
  QVariant Value(int column) const;
  // On SQLite, the current row's value read in place: no QVariant, no
  // UTF-16 (valid until the next call of Next). Only when Native().
  bool Native() const { return stmt_ != nullptr; }
  SqlValue Raw(int column) const;
  long long Rows() const { return rows_; }

 private:
  friend class GuardedConnection;
  GuardedQuery(GuardedConnection* connection, QSqlQuery query);
  GuardedQuery(GuardedConnection* connection, sqlite3_stmt* stmt);
  // SQLite: steps the statement; false at its end. Failures as Fail's.
  bool Step();

  GuardedConnection* connection_;
  QSqlQuery query_;           // PostgreSQL
  sqlite3_stmt* stmt_ = nullptr;  // SQLite: read through its C API
  bool pending_row_ = false;  // SQLite: the first row, stepped by Execute
  long long rows_ = 0;
  bool done_ = false;
};

class GuardedConnection {
 public:
  // Throws cvve::Error naming the database (never its password) when the URL
  // is malformed, the SQLite file does not exist, the driver is missing or
  // the connection fails.
  explicit GuardedConnection(const std::string& url, QueryLimits limits = {});
  ~GuardedConnection();
  GuardedConnection(const GuardedConnection&) = delete;
  GuardedConnection& operator=(const GuardedConnection&) = delete;

  // The URL as messages show it.
  const std::string& Description() const { return description_; }
  const QueryLimits& Limits() const { return limits_; }
  bool IsPostgres() const { return pg_conn_ != nullptr; }

  // Checks the statement and starts it. Throws GuardError (kRefused) for
  // anything but one reading statement, before it runs; cvve::Error with the
  // database's message when it fails; Cancelled. One query at a time: the
  // previous one must be gone.
  GuardedQuery Execute(const std::string& statement);

  // From any thread: stops the running statement at the database
  // (sqlite3_interrupt, a PostgreSQL cancel request). Execute clears it.
  void Cancel();

 private:
  friend class GuardedQuery;
  class SqliteGuard;

  void OpenSqlite(const std::string& path);
  void OpenPostgres(const std::string& url);
  // The statement prepared (the authorizer sees it then), once it has been
  // found to be a single reading statement; the caller finalizes it.
  sqlite3_stmt* CheckSqlite(const std::string& statement);
  void CheckPostgres(const std::string& statement);
  void Exec(const QString& command);
  // The failure of a statement or of reading its rows, as the right error.
  [[noreturn]] void Fail(const QString& native_code, const std::string& message);
  bool PastDeadline() const { return std::chrono::steady_clock::now() > deadline_; }
  void Finish();

  QString connection_;
  QSqlDatabase db_;
  std::string description_;
  QueryLimits limits_;
  std::unique_ptr<SqliteGuard> sqlite_;
  void* pg_conn_ = nullptr;    // PGconn*, owned by the driver
  void* pg_cancel_ = nullptr;  // PGcancel*, ours
  std::atomic<bool> cancelled_{false};
  std::chrono::steady_clock::time_point deadline_;
  bool in_transaction_ = false;
};

// The folder for generated data: $XDG_CACHE_HOME/cvviewedit, else
// ~/.cache/cvviewedit (created when missing).
std::string CacheFolder();

// The default demo database: a file in the cache folder generated on first
// use (and again when the schema or the generator changes). Throws
// cvve::Error when it cannot be made.
std::string DefaultDemoDatabase();

}  // namespace cvve::reportengine
