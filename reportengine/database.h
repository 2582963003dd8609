#pragma once
// The database a report runs on, named by a URL:
//   ""                                 the demo database (generated on demand)
//   PATH or sqlite:///PATH             an SQLite file, opened read-only
//   postgresql://USER:PASS@HOST:PORT/DB  PostgreSQL through Qt's QPSQL driver
//                                      (postgres:// too; HOST may be a socket
//                                      folder given as ?host=/path; the
//                                      password best in ~/.pgpass)
//   postgresql:///?service=NAME        PostgreSQL through pg_service.conf
#include <QSqlDatabase>
#include <QString>
#include <string>

namespace cvve::reportengine {

class Database {
 public:
  // Throws cvve::Error naming the database (never its password) when the URL
  // is malformed, the SQLite file does not exist, the driver is missing or
  // the connection fails.
  explicit Database(const std::string& url);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  QSqlDatabase& Handle() { return db_; }
  // The URL as messages show it.
  const std::string& Description() const { return description_; }

 private:
  QString connection_;
  QSqlDatabase db_;
  std::string description_;
};

// The folder for generated data: $XDG_CACHE_HOME/cvviewedit, else
// ~/.cache/cvviewedit (created when missing).
std::string CacheFolder();

// The default demo database: a file in the cache folder generated on first
// use (and again when the schema or the generator changes). Throws
// cvve::Error when it cannot be made.
std::string DefaultDemoDatabase();

}  // namespace cvve::reportengine
