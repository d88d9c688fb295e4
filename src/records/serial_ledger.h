// Where every serial number of a product went: each claim with its state, the holes between
// the claims, and the claims still open long after their chip should have had its row.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class QIODevice;

namespace nx::records {

struct LedgerEntry {
  uint32_t Number = 0;
  QString State;  // seams::kClaimed, kClaimOk, kClaimNg or kClaimOffline
  QString Station;
  int Channel = 0;
  QString TimeUtc;
  // Still claimed, older than the limit, and no row of the record names it.
  bool Unsettled = false;
};

// Numbers First to Last, inclusive, of the product's step that no claim holds.
struct LedgerGap {
  uint32_t First = 0;
  uint32_t Last = 0;
  uint32_t Count = 0;
};

struct Ledger {
  std::vector<LedgerEntry> Entries;  // by number
  std::vector<LedgerGap> Gaps;
  // The step the gaps are counted in: the smallest distance between two claims (1 with
  // fewer than two).
  uint32_t Step = 1;
  int64_t Ok = 0, Ng = 0, Claimed = 0, Offline = 0, Unsettled = 0;
  int64_t Missing = 0;  // numbers in the gaps
};

// The claims and the gaps in the order of their numbers, each gap before the claim it ends at.
void EachInOrder(const Ledger& ledger, const std::function<void(const LedgerEntry&)>& entry,
                 const std::function<void(const LedgerGap&)>& gap);

// The product's claims; a claim made before `open_before_utc` (the rows' own time form)
// that is still open and has no row is unsettled. False with `error` when the query fails.
bool ReadLedger(const QSqlDatabase& db, const QString& product, const QString& open_before_utc,
                Ledger& out, QString& error);

// The products that have claims, in order.
bool ClaimedProducts(const QSqlDatabase& db, QStringList& out, QString& error);

// One line per claim and per gap ("gap" as its state, its last number beside the first),
// numbers in decimal for spreadsheets; UTF-8 with a byte-order mark as the rows' export.
bool ExportLedgerCsv(const Ledger& ledger, QIODevice& out, QString& error);

// The time `minutes` before now, in the rows' own form.
QString UtcMinutesAgo(int minutes);

}  // namespace nx::records
