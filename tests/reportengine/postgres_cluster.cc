#include "postgres_cluster.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <filesystem>

#include "report_test_support.h"

namespace cvve::reportengine::testing {

namespace {

std::string PostgresBin() {
  for (const char* version : {"17", "16", "15", "14", "13"}) {
    const std::string bin = std::string("/usr/lib/postgresql/") + version + "/bin";
    if (std::filesystem::exists(bin + "/initdb")) return bin;
  }
  return "";
}

}  // namespace

namespace {
PostgresCluster* shared_cluster = nullptr;
}  // namespace

PostgresCluster& PostgresCluster::Shared() {
  if (shared_cluster == nullptr) {
    shared_cluster = new PostgresCluster();
    shared_cluster->reason_ = shared_cluster->Start();
    // Stopped with the application object, while Qt's SQL drivers are still
    // loaded for the admin connections to be closed.
    qAddPostRoutine([] {
      delete shared_cluster;
      shared_cluster = nullptr;
    });
  }
  return *shared_cluster;
}

std::string PostgresCluster::Start() {
  const std::string bin = PostgresBin();
  if (bin.empty()) return "PostgreSQL's initdb is not installed";
  char pattern[] = "/tmp/cvpgXXXXXX";
  if (mkdtemp(pattern) == nullptr) return "no temporary folder";
  folder_ = pattern;
  port_ = 20000 + static_cast<int>(getpid() % 20000);
  std::string as;
  if (geteuid() == 0) {
    RunCommand("chown nobody '" + folder_ + "' && chmod 755 '" + folder_ + "'");
    as = "runuser -u nobody -- ";
  }
  std::string log;
  if (RunCommand(as + bin + "/initdb -D '" + folder_ + "/data' -A trust -U cvve --no-sync -E UTF8",
                 &log) != 0) {
    return "initdb failed: " + log.substr(log.size() > 300 ? log.size() - 300 : 0);
  }
  ctl_ = as + bin + "/pg_ctl -D '" + folder_ + "/data'";
  if (RunCommand(ctl_ + " -o \"-k " + folder_ + " -p " + std::to_string(port_) +
                     " -c listen_addresses='' -c fsync=off\" -l '" + folder_ + "/log' -w start",
                 &log) != 0) {
    return "the server did not start: " + log;
  }
  started_ = true;
  return "";
}

PostgresCluster::~PostgresCluster() {
  for (const QString& name : QSqlDatabase::connectionNames()) {
    if (name.startsWith(QStringLiteral("pgadmin-"))) QSqlDatabase::removeDatabase(name);
  }
  if (started_) RunCommand(ctl_ + " -m immediate stop");
  if (!folder_.empty()) std::filesystem::remove_all(folder_);
}

std::string PostgresCluster::Url(const std::string& database) const {
  return "postgresql://cvve:unused@localhost:" + std::to_string(port_) + "/" + database +
         "?host=" + folder_;
}

QSqlDatabase PostgresCluster::Admin(const std::string& database) {
  const QString name = QStringLiteral("pgadmin-%1").arg(QString::fromStdString(database));
  if (QSqlDatabase::contains(name)) return QSqlDatabase::database(name);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
  db.setHostName(QString::fromStdString(folder_));
  db.setPort(port_);
  db.setDatabaseName(QString::fromStdString(database));
  db.setUserName(QStringLiteral("cvve"));
  db.open();
  return db;
}

std::string PostgresCluster::CreateDatabase(const std::string& name) {
  Exec("postgres", "DROP DATABASE IF EXISTS " + name);
  const std::string error = Exec("postgres", "CREATE DATABASE " + name);
  EXPECT_EQ(error, "");
  return name;
}

std::string PostgresCluster::Exec(const std::string& database, const std::string& sql) {
  QSqlQuery query(Admin(database));
  if (query.exec(QString::fromStdString(sql))) return "";
  const std::string error = query.lastError().text().toStdString();
  return error.empty() ? "failed" : error;
}

std::string PostgresCluster::Value(const std::string& database, const std::string& sql) {
  QSqlQuery query(Admin(database));
  if (!query.exec(QString::fromStdString(sql)) || !query.next()) {
    ADD_FAILURE() << sql << ": " << query.lastError().text().toStdString();
    return "";
  }
  return query.value(0).toString().toStdString();
}

}  // namespace cvve::reportengine::testing
