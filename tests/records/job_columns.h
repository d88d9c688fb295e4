// A record kept by the previous schema, before rows named their job, lot and operator: opened
// by this program it takes those columns in place, its rows intact, and new rows carry them.
#pragma once

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <string>

#include "records/record_db.h"
#include "records/record_query.h"

namespace nxtest {

// `open` opens the same database each time, into the RecordDb it is given.
inline void ExpectJobColumnsAddedToAVersion2Record(
    const std::function<bool(nx::records::RecordDb&, std::string&)>& open) {
  auto row = [](const char* uid, const char* job, const char* lot) {
    nx::seams::ProductionRow r;
    r.TimeUtc = "2026-12-15T08:00:00.000Z";
    r.Station = "st-1";
    r.Chip = "W25Q64";
    r.Op = nx::seams::Operation::Auto;
    r.Ok = true;
    r.JobId = job;
    r.Lot = lot;
    r.Operator = *job ? "王五" : "";
    return nx::records::ToStored(r, uid);
  };
  std::string error;
  {
    // The version-2 shape: made now, then its job columns taken away again.
    nx::records::RecordDb db("job-columns-old");
    ASSERT_TRUE(open(db, error)) << error;
    QSqlQuery q(db.Database());
    for (const char* sql :
         {"DROP INDEX production_rows_job", "ALTER TABLE production_rows DROP COLUMN job_id",
          "ALTER TABLE production_rows DROP COLUMN lot",
          "ALTER TABLE production_rows DROP COLUMN operator", "UPDATE nx_schema SET version = 2",
          "INSERT INTO production_rows (row_uid, time_utc, station, channel, port, programmer, "
          "chip, family, operation, result, message, data_source, bytes, duration_ms, offline) "
          "VALUES ('old', '2026-12-14T08:00:00.000Z', 'st-1', 1, 'p', 'u', 'W25Q64', 1, "
          "'auto', 'OK', 'ok', 'image.bin', 10, 5, 0)"}) {
      ASSERT_TRUE(q.exec(sql)) << sql << ": " << q.lastError().text().toStdString();
    }
  }
  for (int pass = 0; pass < 2; ++pass) {  // the second open finds it done
    nx::records::RecordDb db("job-columns-new");
    ASSERT_TRUE(open(db, error)) << error;
    QSqlQuery q(db.Database());
    ASSERT_TRUE(q.exec("SELECT version FROM nx_schema") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 3);
    if (pass == 0) {
      ASSERT_TRUE(db.Insert({row("a", "job-A", "L1"), row("b", "job-A", "L2"),
                             row("c", "job-B", "L1"), row("none", "", "")},
                            error))
          << error;
    }
  }
  nx::records::RecordDb db("job-columns-read");
  ASSERT_TRUE(open(db, error)) << error;
  struct Case {
    const char* job;
    const char* lot;
    QStringList rows;  // uid job lot operator, oldest first
  };
  const Case cases[] = {
      {"",
       "",
       {"old - - -", "a job-A L1 王五", "b job-A L2 王五", "c job-B L1 王五", "none - - -"}},
      {"job-A", "", {"a job-A L1 王五", "b job-A L2 王五"}},
      {"", "L1", {"a job-A L1 王五", "c job-B L1 王五"}},
      {"job-A", "L2", {"b job-A L2 王五"}},
      {"job-C", "", {}},
  };
  for (const Case& c : cases) {
    nx::records::RecordFilter f;
    f.job = c.job;
    f.lot = c.lot;
    QStringList got;
    QString qerror;
    auto cell = [](const nx::records::CellRow& r, int col) {
      return r[col].isNull() ? QStringLiteral("-") : r[col].toString();
    };
    ASSERT_TRUE(nx::records::EachRow(
        db.Database(), f, false,
        [&](const nx::records::CellRow& r) {
          got << QStringList{cell(r, nx::records::kColUid), cell(r, nx::records::kColJob),
                             cell(r, nx::records::kColLot), cell(r, nx::records::kColOperator)}
                     .join(' ');
          return true;
        },
        qerror))
        << qerror.toStdString();
    EXPECT_EQ(got, c.rows) << "job " << c.job << ", lot " << c.lot;
    // Yields follow the same rows.
    QVector<nx::records::YieldLine> yields;
    ASSERT_TRUE(nx::records::Yields(db.Database(), f, nx::records::YieldBy::Chip, yields, qerror));
    const int64_t ok = yields.isEmpty() ? 0 : yields[0].ok;
    EXPECT_EQ(ok, c.rows.size()) << "job " << c.job << ", lot " << c.lot;
  }
}

}  // namespace nxtest
