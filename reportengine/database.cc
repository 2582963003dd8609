#include "reportengine/database.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/error.h"
#include "base/text.h"
#include "host/host_services.h"
#include "reportengine/demo_database.h"

namespace cvve::reportengine {

namespace fs = std::filesystem;

namespace {

// Bump when the generator's output changes, so cached databases are remade.
constexpr int kGeneratorVersion = 1;

QString NextConnectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("cvreport-%1").arg(++counter);
}

std::string Utf8(const QString& text) { return text.toStdString(); }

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

}  // namespace

Database::Database(const std::string& url) : connection_(NextConnectionName()) {
  std::string target = url;
  if (target.empty()) target = DefaultDemoDatabase();
  const bool postgres = StartsWith(target, "postgresql://") || StartsWith(target, "postgres://");
  if (postgres) {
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
  } else {
    std::string path = target;
    if (StartsWith(path, "sqlite://"))
      path = QUrl(QString::fromStdString(path)).path().toStdString();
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
  }
  if (!db_.open()) {
    const std::string reason = Utf8(db_.lastError().text());
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
    throw Error("cannot open the database " + description_ + ": " + reason);
  }
}

Database::~Database() {
  db_.close();
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connection_);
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
