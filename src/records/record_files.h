// The files of the production record: the record itself, and the spools that keep the rows
// it could not take until it takes them again.
#pragma once

#include <string>
#include <vector>

namespace nx::records {

// Beside the record first; in the user's state folder when the record's folder takes no
// files at all. The second is named after the record, so that each record has its own.
std::vector<std::string> SpoolPaths(const std::string& record);

// Every name of the record and its spools (and their SQLite side files) is kept from other
// opens of this program while this lives, from before anything opened them.
class HeldRecordFiles {
 public:
  explicit HeldRecordFiles(const std::string& record);
  ~HeldRecordFiles();
  HeldRecordFiles(const HeldRecordFiles&) = delete;
  HeldRecordFiles& operator=(const HeldRecordFiles&) = delete;

 private:
  std::vector<std::string> held_;
};

}  // namespace nx::records
