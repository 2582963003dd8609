// A report on PostgreSQL through Qt's QPSQL driver, on a throwaway cluster
// started in a temporary folder (as "nobody" when the tests run as root,
// since PostgreSQL refuses root). Skipped when no server can be started.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QSqlError>
#include <QSqlQuery>
#include <filesystem>

#include "report_test_support.h"
#include "base/error.h"
#include "reportengine/database.h"
#include "reportengine/report_runner.h"

namespace cvve::reportengine {
namespace {

using testing::ActiveByCollector;
using testing::Cents;
using testing::CvrShape;
using testing::Define;
using testing::RunCommand;
using testing::SmallDatabase;
using testing::SqlRows;
using testing::TempFolder;

std::string PostgresBin() {
  for (const char* version : {"17", "16", "15", "14", "13"}) {
    const std::string bin = std::string("/usr/lib/postgresql/") + version + "/bin";
    if (std::filesystem::exists(bin + "/initdb")) return bin;
  }
  return "";
}

class PostgresCluster {
 public:
  // Empty reason: running.
  std::string Start() {
    const std::string bin = PostgresBin();
    if (bin.empty()) return "PostgreSQL's initdb is not installed";
    char pattern[] = "/tmp/cvpgXXXXXX";
    if (mkdtemp(pattern) == nullptr) return "no temporary folder";
    folder_ = pattern;
    port_ = 20000 + static_cast<int>(getpid() % 20000);
    std::string as = "";
    if (geteuid() == 0) {
      RunCommand("chown nobody '" + folder_ + "' && chmod 755 '" + folder_ + "'");
      as = "runuser -u nobody -- ";
    }
    std::string log;
    if (RunCommand(
            as + bin + "/initdb -D '" + folder_ + "/data' -A trust -U cvve --no-sync -E UTF8",
            &log) != 0) {
      return "initdb failed: " + log.substr(log.size() > 300 ? log.size() - 300 : 0);
    }
    ctl_ = as + bin + "/pg_ctl -D '" + folder_ + "/data'";
    if (RunCommand(ctl_ + " -o \"-k " + folder_ + " -p " + std::to_string(port_) +
                       " -c listen_addresses=''\" -l '" + folder_ + "/log' -w start",
                   &log) != 0) {
      return "the server did not start: " + log;
    }
    started_ = true;
    return "";
  }

  ~PostgresCluster() {
    if (started_) RunCommand(ctl_ + " -m immediate stop");
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  std::string Folder() const { return folder_; }
  int Port() const { return port_; }

  std::string Url() const {
    return "postgresql://cvve:unused@localhost:" + std::to_string(port_) +
           "/postgres?host=" + folder_;
  }

 private:
  std::string folder_;
  std::string ctl_;
  int port_ = 0;
  bool started_ = false;
};

TEST(PostgresReportTest, GroupedReportMatchesTheServersSums) {
  PostgresCluster cluster;
  const std::string reason = cluster.Start();
  if (!reason.empty()) GTEST_SKIP() << "no PostgreSQL server: " << reason;

  Database db(cluster.Url());
  QSqlQuery load(db.Handle());
  ASSERT_TRUE(load.exec(QStringLiteral(
      "CREATE TABLE ACCTS (AcctNum integer PRIMARY KEY, Collector text, Status text, "
      "DaysLate integer, Balance numeric(12,2), OpenDate date)")))
      << load.lastError().text().toStdString();
  ASSERT_TRUE(db.Handle().transaction());
  ASSERT_TRUE(load.prepare(QStringLiteral("INSERT INTO ACCTS VALUES (?, ?, ?, ?, ?, ?)")));
  for (const auto& row :
       SqlRows(SmallDatabase(),
               "SELECT AcctNum, Collector, Status, DaysLate, Balance, OpenDate FROM ACCTS")) {
    for (std::size_t c = 0; c < row.size(); ++c)
      load.bindValue(static_cast<int>(c), QString::fromStdString(row[c]));
    ASSERT_TRUE(load.exec()) << load.lastError().text().toStdString();
  }
  ASSERT_TRUE(db.Handle().commit());

  CvrShape shape = ActiveByCollector(R"( AND OpenDate >= '" + $SINCE + "')");
  shape.variables = {{"$SINCE", "Date"}};
  TempFolder folder;
  RunSettings settings;
  settings.variables = {{"$SINCE", "01/01/2025"}};
  const ReportData data = RunReport(Define(folder, shape), db, settings);

  // The expected values come from the server's own arithmetic.
  QSqlQuery check(db.Handle());
  ASSERT_TRUE(check.exec(QStringLiteral(
      "SELECT Collector, COUNT(*), to_char(SUM(Balance), 'FM999999990.00'), "
      "to_char(round(AVG(Balance), 2), 'FM999999990.00'), to_char(MIN(OpenDate), 'MM/DD/YYYY') "
      "FROM ACCTS WHERE Status='A' AND OpenDate >= '2025-01-01' GROUP BY Collector ORDER BY 1")));
  std::size_t g = 0;
  while (check.next()) {
    ASSERT_LT(g, data.groups.size());
    const ReportGroup& group = data.groups[g++];
    SCOPED_TRACE(check.value(0).toString().toStdString());
    EXPECT_EQ(group.value, check.value(0).toString());
    EXPECT_EQ(group.totals.rows, check.value(1).toLongLong());
    EXPECT_EQ(Cents(group.totals.sum[3]), check.value(2).toString().toStdString());
    EXPECT_EQ(Cents(group.totals.sum[3] / group.totals.count[3]),
              check.value(3).toString().toStdString());
    // Dates come back from the server as dates and are shown MM/DD/YYYY.
    bool found = false;
    for (std::size_t r = 1; r < group.cells.size(); r += 4) {
      found = found || group.cells[r] == check.value(4).toString();
    }
    EXPECT_TRUE(found);
  }
  EXPECT_EQ(g, data.groups.size());
  EXPECT_GE(g, 3u);
}

TEST(PostgresReportTest, ServiceFileNamesTheWholeConnection) {
  PostgresCluster cluster;
  const std::string reason = cluster.Start();
  if (!reason.empty()) GTEST_SKIP() << "no PostgreSQL server: " << reason;

  TempFolder folder;
  const std::string services =
      folder.Write("pg_service.conf", "[dealer]\nhost=" + cluster.Folder() + "\nport=" +
                                          std::to_string(cluster.Port()) +
                                          "\ndbname=postgres\nuser=cvve\n");
  ASSERT_EQ(setenv("PGSERVICEFILE", services.c_str(), 1), 0);
  Database db("postgresql:///?service=dealer");
  QSqlQuery query(db.Handle());
  ASSERT_TRUE(query.exec(QStringLiteral("SELECT current_user, current_database()")))
      << query.lastError().text().toStdString();
  ASSERT_TRUE(query.next());
  EXPECT_EQ(query.value(0).toString(), QStringLiteral("cvve"));
  EXPECT_EQ(query.value(1).toString(), QStringLiteral("postgres"));
  unsetenv("PGSERVICEFILE");

  // Neither a database nor a service: no connection to guess at.
  EXPECT_THROW(Database("postgresql://localhost/"), cvve::Error);
}

}  // namespace
}  // namespace cvve::reportengine
