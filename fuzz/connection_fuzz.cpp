// A connection string as --records, the setting or an owner-only file hands it over.
// Whatever the text, no secret it holds may survive the argument scrub, the redacted form
// or a driver message passed through WithoutPassword.
//
// Input: the text of one argument.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "records/connection.h"

using namespace nx::records;

namespace {

void Require(bool ok) {
  if (!ok) __builtin_trap();
}

// The blanking character itself spells such a secret again; nothing can hide it.
bool Hideable(const std::string& secret) {
  return secret.find('*') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  PgConnection c;
  std::string error;
  const bool parsed = ParseConnectionString(text, c, error);
  // A file may hold a NUL, an argument cannot; either way it is refused.
  if (text.find('\0') != std::string::npos) {
    Require(!parsed);
    return 0;
  }
  if (!parsed) {
    Require(!error.empty());
    return 0;
  }
  const std::vector<std::string> secrets = Secrets(c);

  std::vector<char> arg(text.begin(), text.end());
  arg.push_back('\0');
  char prog[] = "nxprog";
  char flag[] = "--records";
  char* argv[] = {prog, flag, arg.data()};
  Require(ScrubPasswordArguments(3, argv) == !secrets.empty());
  Require(std::strlen(arg.data()) == text.size());

  std::string resolve_error;
  std::optional<PgConnection> resolved;
  if (!secrets.empty()) {
    Require(!ResolveRecordsOption(text, "--records", resolved, resolve_error));
    // The refusal is the pointer alone, echoing nothing of the text.
    Require(resolve_error == PasswordRefusal("--records") && !resolved);
  }
  const std::string redacted = Redacted(c);
  const std::string message = WithoutPassword("failed: " + text + " (" + redacted + ")", c);
  for (const auto& secret : secrets) {
    if (!Hideable(secret)) continue;
    Require(std::strstr(arg.data(), secret.c_str()) == nullptr);
    Require(message.find(secret) == std::string::npos);
  }
  return 0;
}
