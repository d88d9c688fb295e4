// Where this build put the programs the end-to-end tests start. Only this file knows the
// build's paths, so the other test files compile alike in every clone (and share its cache).
#include "sim_process.h"

namespace nxtest {

const char* NxprogPath() {
  return NXPROG_PATH;
}

const char* NxcliPath() {
  return NXCLI_PATH;
}

}  // namespace nxtest
