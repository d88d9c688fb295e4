/*
 * Builds the serial-number ledger of a product from the claims in the database and writes it out
 * as CSV. ReadLedger fetches the claims in ascending order, tallies each by state, and only then
 * derives the step and the holes from the complete list. The export walks claims and holes merged
 * through EachInOrder, so it relies on both lists being in ascending order. Nothing is shared
 * between calls but the Ledger the caller passes.
 */
#include "records/serial_ledger.h"

#include <QDateTime>
#include <QIODevice>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "records/record_query.h"
#include "seams/serial_claims.h"

namespace nx::records {

namespace {

void Count(Ledger& l, const LedgerEntry& e) {
  if (e.State == seams::kClaimOk) {
    ++l.Ok;
  } else if (e.State == seams::kClaimNg) {
    ++l.Ng;
  } else if (e.State == seams::kClaimOffline) {
    ++l.Offline;
  } else {
    ++l.Claimed;
  }
  // Unsettled is counted on top of the state: such a claim is in Claimed too, so the two must not
  // be added.
  l.Unsettled += e.Unsettled;
}

// Needs Entries in ascending order: the distances are unsigned, and a descending pair would wrap
// to a huge one. Claims 10, 12, 17 give step 2 and one gap from 14 to 16 with Count 2.
void FindGaps(Ledger& l) {
  const auto& e = l.Entries;
  uint32_t step = 0;
  for (size_t i = 1; i < e.size(); ++i) {
    const uint32_t d = e[i].Number - e[i - 1].Number;
    // A distance of 0 is passed over, as a zero step would divide by zero below.
    if (d > 0 && (step == 0 || d < step)) step = d;
  }
  l.Step = step == 0 ? 1 : step;
  for (size_t i = 1; i < e.size(); ++i) {
    const uint32_t d = e[i].Number - e[i - 1].Number;
    if (d <= l.Step) continue;
    LedgerGap g;
    g.First = e[i - 1].Number + l.Step;
    // A distance off the step ends the hole just below the next claim.
    g.Last = d % l.Step == 0 ? e[i].Number - l.Step : e[i].Number - 1;
    g.Count = (g.Last - g.First) / l.Step + 1;
    l.Missing += g.Count;
    l.Gaps.push_back(g);
  }
}

}  // namespace

void EachInOrder(const Ledger& l, const std::function<void(const LedgerEntry&)>& entry,
                 const std::function<void(const LedgerGap&)>& gap) {
  auto g = l.Gaps.begin();
  for (const auto& e : l.Entries) {
    // No gap can be left after the loop, since each one lies below a later claim.
    for (; g != l.Gaps.end() && g->First < e.Number; ++g) gap(*g);
    entry(e);
  }
}

bool ReadLedger(const QSqlDatabase& db, const QString& product, const QString& open_before_utc,
                Ledger& out, QString& error) {
  out = Ledger{};
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(
      "SELECT c.serial_number, c.state, c.station, c.channel, c.time_utc, "
      "CASE WHEN c.state = ? AND c.time_utc < ? AND NOT EXISTS (SELECT 1 FROM production_rows "
      "r WHERE r.claim_product = c.product AND r.serial_number = c.serial_number) THEN 1 ELSE 0 "
      "END FROM serial_claims c WHERE c.product = ? ORDER BY c.serial_number");
  // The values bind by position: state, time limit, product. The times compare as text, which
  // follows time order only while both sides have the same fixed-width UTC form.
  q.addBindValue(QString::fromUtf8(seams::kClaimed));
  q.addBindValue(open_before_utc);
  q.addBindValue(product);
  if (!q.exec()) {
    error = q.lastError().text();
    return false;
  }
  while (q.next()) {
    LedgerEntry e;
    // Read as 64 bits because numbers above 2147483647 do not fit a signed int.
    e.Number = static_cast<uint32_t>(q.value(0).toLongLong());
    e.State = q.value(1).toString();
    e.Station = q.value(2).toString();
    e.Channel = q.value(3).toInt();
    e.TimeUtc = q.value(4).toString();
    e.Unsettled = q.value(5).toInt() != 0;
    Count(out, e);
    out.Entries.push_back(std::move(e));
  }
  FindGaps(out);
  return true;
}

bool ClaimedProducts(const QSqlDatabase& db, QStringList& out, QString& error) {
  out.clear();
  QSqlQuery q(db);
  if (!q.exec("SELECT DISTINCT product FROM serial_claims ORDER BY product")) {
    error = q.lastError().text();
    return false;
  }
  while (q.next()) out << q.value(0).toString();
  return true;
}

bool ExportLedgerCsv(const Ledger& l, QIODevice& out, QString& error) {
  std::string text = "\xEF\xBB\xBF";
  text += "serial_number,last_number,state,station,channel,time_utc,unsettled\r\n";
  auto line = [&](uint32_t first, uint32_t last, const QString& state, const QString& station,
                  const QString& channel, const QString& time, bool unsettled) {
    text += std::to_string(first) + "," + std::to_string(last) + ",";
    AppendCsvField(text, state.toStdString());
    text += ",";
    AppendCsvField(text, station.toStdString());
    text += "," + channel.toStdString() + ",";
    AppendCsvField(text, time.toStdString());
    text += unsettled ? ",1\r\n" : ",0\r\n";
  };
  EachInOrder(
      l,
      [&](const LedgerEntry& e) {
        line(e.Number, e.Number, e.State, e.Station, QString::number(e.Channel), e.TimeUtc,
             e.Unsettled);
      },
      [&](const LedgerGap& g) { line(g.First, g.Last, "gap", {}, {}, {}, false); });
  // The whole text goes out in one write, and a short count is a failure too.
  if (out.write(text.data(), static_cast<qint64>(text.size())) !=
      static_cast<qint64>(text.size())) {
    error = out.errorString();
    return false;
  }
  return true;
}

QString UtcMinutesAgo(int minutes) {
  return QDateTime::currentDateTimeUtc()
      .addSecs(-60LL * minutes)
      .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

}  // namespace nx::records
