// The texts of the production record: information-log lines, the status bar, the window.
#pragma once

#include <QCoreApplication>
#include <QString>

namespace nx::records::text {

inline QString LocalBack(const QString& path) {
  return QCoreApplication::translate("records", "生产记录：%1 恢复写入，暂存的记录已补写")
      .arg(path);
}
inline QString LocalFailed(const QString& path, const QString& detail) {
  return QCoreApplication::translate("records",
                                     "生产记录：%1 无法写入（%2），排除故障之前不能开始操作")
      .arg(path, detail);
}
inline QString LineBack(const QString& target) {
  return QCoreApplication::translate("records", "生产记录：%1 已恢复连接，暂存的记录按顺序补传")
      .arg(target);
}
inline QString LineFailed(const QString& target, const QString& detail, const QString& local) {
  return QCoreApplication::translate("records",
                                     "生产记录：无法写入 %1（%2），记录暂存于 %3，恢复后补传")
      .arg(target, detail, local);
}
inline QString RowsDropped(qint64 bound) {
  return QCoreApplication::translate("records", "生产记录：内存暂存已满 %1 条，最早的记录被丢弃")
      .arg(bound);
}
// The kept choice of database was refused at start: rows stay in the local file.
inline QString LocalOnly(const QString& why) {
  return QCoreApplication::translate("records", "生产记录：%1；记录只写入本地文件").arg(why);
}
// The engineer chose to run without a record.
inline QString RecordsOff() {
  return QCoreApplication::translate(
      "records", "生产记录：已选择不保存生产记录（records = none），本次运行的操作不留记录");
}
// Rows the record could not take when their chips ended wait in a spool.
inline QString Spooled(const QString& spool) {
  return QCoreApplication::translate("records", "生产记录：未能写入的记录暂存于 %1，恢复后补写")
      .arg(spool);
}
// No spool takes rows either: they wait in memory only, and no operation starts.
inline QString SpoolFailed(const QString& detail) {
  return QCoreApplication::translate("records",
                                     "生产记录：暂存文件也无法写入（%1），未写入的记录仅在内存中")
      .arg(detail);
}
// The program ends with rows that no file took.
inline QString Lost(qint64 rows) {
  return QCoreApplication::translate("records",
                                     "生产记录：%1 条记录未能写入任何文件，随程序结束而丢失")
      .arg(rows);
}
inline QString Waiting(qint64 rows) {
  return QCoreApplication::translate("records", "待传记录：%1").arg(rows);
}

}  // namespace nx::records::text
