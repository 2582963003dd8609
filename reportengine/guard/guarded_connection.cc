#include "reportengine/guard/guarded_connection.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/text.h"
#include "host/host_services.h"
#include "reportengine/demo_database.h"

namespace cvve::reportengine {

namespace fs = std::filesystem;

namespace {

// Bump when the generator's output changes, so cached databases are remade.
constexpr int kGeneratorVersion = 1;

// PostgreSQL's codes for a write in a read-only transaction and a cancelled
// statement (by the user or by statement_timeout).
constexpr const char* kReadOnlyTransaction = "25006";
constexpr const char* kQueryCanceled = "57014";

// PostgreSQL counts characters; the byte offset of the `characters`-th one.
long long ByteOffset(const std::string& text, long long characters) {
  if (characters < 0) return -1;
  std::size_t at = 0;
  for (long long seen = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    if (seen++ == characters) return static_cast<long long>(at);
  }
  return static_cast<long long>(at);
}

QString NextConnectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("cvreport-%1").arg(++counter);
}

// The URL without its password, for messages.
std::string Redacted(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  const std::size_t at = url.find('@', scheme + 3);
  if (at == std::string::npos) return url;
  const std::size_t colon = url.find(':', scheme + 3);
  if (colon == std::string::npos || colon > at) return url;
  return url.substr(0, colon) + url.substr(at);
}

// Where the text after `from` stops being blanks and comments.
std::size_t SkipBlanksAndComments(std::string_view text, std::size_t from) {
  while (from < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[from]))) {
      ++from;
    } else if (text.compare(from, 2, "--") == 0) {
      const std::size_t end = text.find('\n', from);
      from = end == std::string_view::npos ? text.size() : end + 1;
    } else if (text.compare(from, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", from + 2);
      from = end == std::string_view::npos ? text.size() : end + 2;
    } else {
      break;
    }
  }
  return from;
}

// The statement's first word (DELETE, VACUUM, ...), for messages.
std::string FirstWord(std::string_view statement) {
  std::size_t start = SkipBlanksAndComments(statement, 0);
  std::size_t end = start;
  while (end < statement.size() && std::isalpha(static_cast<unsigned char>(statement[end]))) ++end;
  return end > start ? ToUpper(statement.substr(start, end - start)) : "an empty statement";
}

// A piece of text for a message: one line, not too long.
std::string Excerpt(std::string_view text) {
  std::string line(text.substr(0, 60));
  for (char& c : line) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  return text.size() > 60 ? line + "..." : line;
}

std::string OnlyReads(const std::string& what) {
  return "reports only read the database: " + what + " was refused";
}

// The driver's native handle; `types` are the names Qt may give its type.
template <class Handle>
Handle NativeHandle(const QSqlDatabase& db, std::initializer_list<const char*> types) {
  const QVariant handle = db.driver()->handle();
  if (!handle.isValid() || handle.typeName() == nullptr) return nullptr;
  for (const char* type : types) {
    if (std::strcmp(handle.typeName(), type) == 0) {
      return *static_cast<const Handle*>(handle.constData());
    }
  }
  return nullptr;
}

bool SchemaTable(const std::string& table) {
  return table == "sqlite_master" || table == "sqlite_temp_master" || table == "sqlite_schema" ||
         table == "sqlite_temp_schema";
}

}  // namespace

// The authorizer and the progress handler on the SQLite connection's native
// handle; they stay installed for the connection's life.
class GuardedConnection::SqliteGuard {
 public:
  SqliteGuard(sqlite3* handle, GuardedConnection* owner) : handle_(handle), owner_(owner) {
    sqlite3_set_authorizer(handle_, &Authorize, this);
    sqlite3_progress_handler(handle_, 1000, &Progress, this);
  }
  ~SqliteGuard() {
    sqlite3_set_authorizer(handle_, nullptr, nullptr);
    sqlite3_progress_handler(handle_, 0, nullptr, nullptr);
  }
  sqlite3* Handle() const { return handle_; }
  // What the authorizer refused first since the last call ("" none).
  std::string TakeRefusal() { return std::exchange(refusal_, std::string()); }
  bool TimedOut() const { return timed_out_; }
  void ClearTimeout() { timed_out_ = false; }

 private:
  static int Authorize(void* self, int action, const char* a, const char* b, const char*,
                       const char*) {
    auto* guard = static_cast<SqliteGuard*>(self);
    const std::string first = a ? a : "";
    const std::string second = b ? b : "";
    switch (action) {
      case SQLITE_SELECT:
      case SQLITE_READ:
      case SQLITE_RECURSIVE:
        return SQLITE_OK;
      case SQLITE_FUNCTION:
        if (ToLower(second) != "load_extension") return SQLITE_OK;
        break;
      default:
        break;
    }
    if (guard->refusal_.empty()) guard->refusal_ = Describe(action, first, second);
    return SQLITE_DENY;
  }

  static std::string Describe(int action, const std::string& a, const std::string& b) {
    // CREATE, DROP and the like write their tables' entries in the schema.
    if ((action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE) &&
        SchemaTable(a)) {
      return "changing the database's schema";
    }
    switch (action) {
      case SQLITE_INSERT: return "writing into " + a + " (INSERT)";
      case SQLITE_UPDATE: return "writing into " + a + " (UPDATE)";
      case SQLITE_DELETE: return "deleting from " + a + " (DELETE)";
      case SQLITE_ATTACH: return "attaching another database (ATTACH)";
      case SQLITE_DETACH: return "detaching a database (DETACH)";
      case SQLITE_PRAGMA: return "the PRAGMA " + a + (b.empty() ? "" : " = " + b);
      case SQLITE_TRANSACTION: return "a transaction command (" + a + ")";
      case SQLITE_SAVEPOINT: return "a savepoint (" + a + ")";
      case SQLITE_FUNCTION: return "the function " + b;
      case SQLITE_ANALYZE: return "ANALYZE";
      case SQLITE_REINDEX: return "REINDEX";
      case SQLITE_ALTER_TABLE: return "changing the table " + b + " (ALTER TABLE)";
      default: return "changing the database's schema (" + (a.empty() ? b : a) + ")";
    }
  }

  static int Progress(void* self) {
    auto* guard = static_cast<SqliteGuard*>(self);
    if (guard->owner_->cancelled_) return 1;
    if (guard->owner_->PastDeadline()) {
      guard->timed_out_ = true;
      return 1;
    }
    return 0;
  }

  sqlite3* handle_;
  GuardedConnection* owner_;
  std::string refusal_;
  bool timed_out_ = false;
};

GuardedConnection::GuardedConnection(const std::string& url, QueryLimits limits)
    : connection_(NextConnectionName()), limits_(limits) {
  std::string target = url;
  if (target.empty()) target = DefaultDemoDatabase();
  if (StartsWith(target, "postgresql://") || StartsWith(target, "postgres://")) {
    OpenPostgres(target);
  } else {
    OpenSqlite(target);
  }
}

void GuardedConnection::OpenSqlite(const std::string& target) {
  std::string path = target;
  if (StartsWith(path, "sqlite://")) path = QUrl(QString::fromStdString(path)).path().toStdString();
  description_ = path;
  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(path, ec)) {
    throw Error("the database file '" + path + "' does not exist");
  }
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
    throw Error(description_ + ": Qt's SQLite driver (QSQLITE) is not installed");
  }
  db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
  db_.setDatabaseName(QString::fromStdString(path));
  db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
  if (!db_.open()) {
    const std::string reason = db_.lastError().text().toStdString();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
    throw Error("cannot open the database " + description_ + ": " + reason);
  }
  auto* handle = NativeHandle<sqlite3*>(db_, {"sqlite3*"});
  if (handle == nullptr) {
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
    throw Error(description_ + ": Qt's SQLite driver gives no handle to guard the connection with");
  }
  sqlite_ = std::make_unique<SqliteGuard>(handle, this);
}

void GuardedConnection::OpenPostgres(const std::string& target) {
  const QUrl parsed(QString::fromStdString(target), QUrl::StrictMode);
  description_ = Redacted(target);
  // A service names the connection in pg_service.conf, the database too.
  const QString service = QUrlQuery(parsed).queryItemValue(QStringLiteral("service"));
  if (!parsed.isValid() || (parsed.path().size() < 2 && service.isEmpty())) {
    throw Error("'" + description_ +
                "' is no PostgreSQL URL: use postgresql://USER:PASS@HOST:PORT/DB");
  }
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
    throw Error(description_ + ": Qt's PostgreSQL driver (QPSQL) is not installed");
  }
  db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection_);
  const QString socket_folder = QUrlQuery(parsed).queryItemValue(QStringLiteral("host"));
  db_.setHostName(socket_folder.isEmpty() ? parsed.host() : socket_folder);
  if (parsed.port() > 0) db_.setPort(parsed.port());
  db_.setDatabaseName(parsed.path().mid(1));
  db_.setUserName(parsed.userName());
  db_.setPassword(parsed.password());
  if (!service.isEmpty()) db_.setConnectOptions(QStringLiteral("service=") + service);
  const auto fail = [this](const std::string& reason) {
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
    throw Error("cannot open the database " + description_ + ": " + reason);
  };
  if (!db_.open()) fail(db_.lastError().text().toStdString());
  auto* conn = NativeHandle<PGconn*>(db_, {"PGconn*", "pg_conn*"});
  if (conn == nullptr) fail("Qt's PostgreSQL driver gives no handle to guard the connection with");
  pg_conn_ = conn;
  pg_cancel_ = PQgetCancel(conn);
  try {
    Exec(QStringLiteral("SET default_transaction_read_only = on"));
    Exec(QStringLiteral("SET statement_timeout = %1").arg(limits_.timeout_ms));
  } catch (const Error& e) {
    fail(e.what());
  }
}

GuardedConnection::~GuardedConnection() {
  sqlite_.reset();
  if (pg_cancel_ != nullptr) PQfreeCancel(static_cast<PGcancel*>(pg_cancel_));
  if (db_.isValid()) db_.close();
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connection_);
}

void GuardedConnection::Exec(const QString& command) {
  QSqlQuery query(db_);
  if (!query.exec(command)) {
    throw Error(command.toStdString() + " failed on " + description_ + ": " +
                query.lastError().text().toStdString());
  }
}

void GuardedConnection::Cancel() {
  cancelled_ = true;
  if (sqlite_) sqlite3_interrupt(sqlite_->Handle());
  if (pg_cancel_ != nullptr) {
    char reason[256];
    PQcancel(static_cast<PGcancel*>(pg_cancel_), reason, sizeof reason);
  }
}

sqlite3_stmt* GuardedConnection::CheckSqlite(const std::string& statement) {
  sqlite3* handle = sqlite_->Handle();
  sqlite_->TakeRefusal();
  sqlite3_stmt* prepared = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v2(handle, statement.c_str(), static_cast<int>(statement.size()),
                                    &prepared, &tail);
  const std::string refusal = sqlite_->TakeRefusal();
  if (rc != SQLITE_OK) {
    const std::string message = sqlite3_errmsg(handle);
    const int offset = sqlite3_error_offset(handle);
    sqlite3_finalize(prepared);
    if (!refusal.empty()) throw GuardError(GuardError::Kind::kRefused, OnlyReads(refusal));
    throw StatementError(message, offset);
  }
  if (prepared == nullptr) throw Error("the statement is empty");
  const bool reads = sqlite3_stmt_readonly(prepared) != 0;
  const bool has_columns = sqlite3_column_count(prepared) > 0;
  const auto refuse = [prepared](const std::string& what) {
    sqlite3_finalize(prepared);
    throw GuardError(GuardError::Kind::kRefused, OnlyReads(what));
  };
  // SQLite's own parser says where the first statement ends; past it only
  // blanks, comments and semicolons may follow.
  const std::size_t rest = static_cast<std::size_t>(tail - statement.c_str());
  for (std::size_t at = rest; (at = SkipBlanksAndComments(statement, at)) < statement.size();) {
    if (statement[at] != ';') {
      refuse("a second statement (" + Excerpt(statement.substr(at)) + ")");
    }
    ++at;
  }
  // Statements the authorizer is not asked about (VACUUM among them) still
  // say whether they write and whether they return rows.
  if (!reads) refuse("a statement that writes (" + FirstWord(statement) + ")");
  if (!has_columns) refuse("a statement that returns no rows (" + FirstWord(statement) + ")");
  // The statement that was checked is the one that runs: nothing is
  // prepared again between the check and the rows.
  return prepared;
}

void GuardedConnection::CheckPostgres(const std::string& statement) {
  auto* conn = static_cast<PGconn*>(pg_conn_);
  // Parsed as one prepared statement: the extended protocol refuses several
  // commands, so the server's parser draws the boundary.
  PGresult* parsed = PQprepare(conn, "", statement.c_str(), 0, nullptr);
  const bool ok = PQresultStatus(parsed) == PGRES_COMMAND_OK;
  std::string message = ok ? "" : PQresultErrorMessage(parsed);
  while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back())))
    message.pop_back();
  const char* sqlstate = ok ? nullptr : PQresultErrorField(parsed, PG_DIAG_SQLSTATE);
  const std::string code = sqlstate ? sqlstate : "";
  const char* position = ok ? nullptr : PQresultErrorField(parsed, PG_DIAG_STATEMENT_POSITION);
  const long long offset = position ? ByteOffset(statement, std::atoll(position) - 1) : -1;
  PQclear(parsed);
  if (!ok) {
    if (message.find("multiple commands") != std::string::npos) {
      throw GuardError(GuardError::Kind::kRefused,
                       OnlyReads("a second statement (" + message + ")"));
    }
    if (offset >= 0 && code != kQueryCanceled && code != kReadOnlyTransaction) {
      throw StatementError(message, offset);
    }
    Fail(QString::fromStdString(code), message);
  }
  PGresult* described = PQdescribePrepared(conn, "");
  const int columns = PQresultStatus(described) == PGRES_COMMAND_OK ? PQnfields(described) : -1;
  PQclear(described);
  if (columns == 0) {
    throw GuardError(GuardError::Kind::kRefused,
                     OnlyReads("a statement that returns no rows (" + FirstWord(statement) + ")"));
  }
}

void GuardedConnection::Fail(const QString& native_code, const std::string& message) {
  const std::string code = native_code.toStdString();
  if (sqlite_ && sqlite_->TimedOut()) {
    throw GuardError(GuardError::Kind::kTimeout, TimeoutMessage(limits_));
  }
  if (cancelled_) throw Cancelled();
  if (code == kQueryCanceled || (sqlite_ && code == std::to_string(SQLITE_INTERRUPT))) {
    // Not ours: the server's statement_timeout.
    throw GuardError(GuardError::Kind::kTimeout, TimeoutMessage(limits_));
  }
  if (code == kReadOnlyTransaction) {
    throw GuardError(GuardError::Kind::kRefused, OnlyReads("a write (" + message + ")"));
  }
  throw Error(message);
}

void GuardedConnection::Finish() {
  if (in_transaction_) {
    in_transaction_ = false;
    ResumeNext([this] { Exec(QStringLiteral("ROLLBACK")); });
  }
}

GuardedQuery GuardedConnection::Execute(const std::string& statement) {
  Finish();
  cancelled_ = false;
  if (sqlite_) sqlite_->ClearTimeout();
  deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits_.timeout_ms);
  if (IsPostgres()) {
    Exec(QStringLiteral("BEGIN TRANSACTION READ ONLY"));
    in_transaction_ = true;
    try {
      CheckPostgres(statement);
    } catch (...) {
      Finish();
      throw;
    }
  }
  if (!IsPostgres()) {
    GuardedQuery query(this, CheckSqlite(statement));
    // The first row is read here, as QtSql's exec did: a statement that
    // fails before its first row fails to execute, not to be read.
    query.pending_row_ = query.Step();
    // Stepped again after its end, a statement would start over.
    query.done_ = !query.pending_row_;
    return query;
  }
  QSqlQuery query(db_);
  query.setForwardOnly(true);
  if (!query.exec(QString::fromStdString(statement))) {
    const QSqlError error = query.lastError();
    query = QSqlQuery();
    Finish();
    Fail(error.nativeErrorCode(), error.text().toStdString());
  }
  return GuardedQuery(this, std::move(query));
}

GuardedQuery::GuardedQuery(GuardedConnection* connection, QSqlQuery query)
    : connection_(connection), query_(std::move(query)) {}

GuardedQuery::GuardedQuery(GuardedConnection* connection, sqlite3_stmt* stmt)
    : connection_(connection), stmt_(stmt) {}

GuardedQuery::GuardedQuery(GuardedQuery&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)),
      query_(std::move(other.query_)),
      stmt_(std::exchange(other.stmt_, nullptr)),
      pending_row_(other.pending_row_),
      rows_(other.rows_),
      done_(other.done_) {}

GuardedQuery::~GuardedQuery() {
  if (stmt_ != nullptr) sqlite3_finalize(stmt_);
  if (connection_ == nullptr) return;
  // Rows left unread on PostgreSQL would be drained first: stop the
  // statement at the server instead.
  if (!done_ && connection_->IsPostgres() && query_.isActive()) {
    char reason[256];
    PQcancel(static_cast<PGcancel*>(connection_->pg_cancel_), reason, sizeof reason);
  }
  query_.finish();
  query_ = QSqlQuery();
  connection_->Finish();
}

int GuardedQuery::ColumnCount() const {
  return stmt_ != nullptr ? sqlite3_column_count(stmt_) : query_.record().count();
}

QString GuardedQuery::ColumnName(int column) const {
  if (stmt_ == nullptr) return query_.record().fieldName(column);
  // QtSql's SQLite driver drops the quotes of a quoted name.
  return QString::fromUtf8(sqlite3_column_name(stmt_, column)).remove(QLatin1Char('"'));
}

QVariant GuardedQuery::Value(int column) const {
  if (stmt_ == nullptr) return query_.value(column);
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
      return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt_, column)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(stmt_, column));
    case SQLITE_NULL:
      return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
      return QVariant(QByteArray(bytes, sqlite3_column_bytes(stmt_, column)));
    }
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
      return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column)));
    }
  }
}

SqlValue GuardedQuery::Raw(int column) const {
  // One call into the statement per value; the value's own accessors are
  // cheaper than a column call each (the statement is this thread's alone).
  sqlite3_value* cell = sqlite3_column_value(stmt_, column);
  SqlValue value;
  switch (sqlite3_value_type(cell)) {
    case SQLITE_INTEGER:
      value.type = SqlValue::Type::kInteger;
      value.integer = sqlite3_value_int64(cell);
      break;
    case SQLITE_FLOAT:
      value.type = SqlValue::Type::kReal;
      value.real = sqlite3_value_double(cell);
      break;
    case SQLITE_NULL:
      break;
    case SQLITE_BLOB: {
      value.type = SqlValue::Type::kText;
      const auto* bytes = static_cast<const char*>(sqlite3_value_blob(cell));
      value.text = std::string_view(bytes, static_cast<std::size_t>(sqlite3_value_bytes(cell)));
      break;
    }
    default: {
      value.type = SqlValue::Type::kText;
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(cell));
      value.text = std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(cell)));
      break;
    }
  }
  return value;
}

bool GuardedQuery::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // In the words QtSql's driver gave the same failure.
  const std::string message =
      std::string(sqlite3_errmsg(sqlite3_db_handle(stmt_))) + " Unable to fetch row";
  connection_->Fail(QString::number(rc & 0xFF), message);
}

bool GuardedQuery::Next() {
  if (done_) return false;
  if (connection_->cancelled_) throw Cancelled();
  if (connection_->PastDeadline()) {
    throw GuardError(GuardError::Kind::kTimeout, TimeoutMessage(connection_->limits_));
  }
  if (stmt_ != nullptr) {
    const bool row = std::exchange(pending_row_, false) || Step();
    if (!row) {
      done_ = true;
      return false;
    }
  } else if (!query_.next()) {
    done_ = true;
    const QSqlError error = query_.lastError();
    if (error.isValid()) connection_->Fail(error.nativeErrorCode(), error.text().toStdString());
    return false;
  }
  if (++rows_ > connection_->limits_.row_limit) {
    throw GuardError(GuardError::Kind::kRowLimit, RowLimitMessage(connection_->limits_));
  }
  return true;
}

std::string CacheFolder() {
  fs::path folder;
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg != nullptr && *xdg != '\0') {
    folder = fs::path(xdg) / "cvviewedit";
  } else {
    const char* home = std::getenv("HOME");
    folder = fs::path(home != nullptr && *home != '\0' ? home : "/tmp") / ".cache" / "cvviewedit";
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw Error("cannot create the cache folder " + folder.string() + ": " + ec.message());
  return folder.string();
}

std::string DefaultDemoDatabase() {
  DemoDatabaseOptions options;
  options.schema_path = DefaultSchemaPath();
  QFile schema(QString::fromStdString(options.schema_path));
  if (!schema.open(QIODevice::ReadOnly)) {
    throw Error("the demo database cannot be made: " + options.schema_path + " cannot be read");
  }
  // The file name carries what the data depends on, so a changed schema or
  // generator makes a new file instead of reusing a stale one.
  QCryptographicHash hash(QCryptographicHash::Sha1);
  hash.addData(schema.readAll());
  hash.addData(QByteArray::number(kGeneratorVersion));
  for (const std::string& user : DemoUsers(DemoDataFolder())) {
    hash.addData(QByteArray::fromStdString(user + "\n"));
  }
  const std::string name = "dealer-" + std::to_string(options.accounts) + "-" +
                           std::to_string(options.seed) + "-" +
                           hash.result().toHex().left(12).toStdString() + ".db";
  const fs::path path = fs::path(CacheFolder()) / name;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) GenerateDemoDatabase(path.string(), options);
  return path.string();
}

}  // namespace cvve::reportengine
