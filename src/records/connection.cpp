/*
 * Turns a PostgreSQL connection string, in either of its two forms, into a PgConnection and keeps
 * its secrets out of arguments and messages. ParseConnectionString picks ParseUri or
 * ParseKeywords, which fill the same fields. ResolveRecordsOption sits on top: it decides whether
 * a text means the local file, a connection string or a file holding one, and refuses secrets in a
 * string given directly. Redaction and the scrubbing of arguments rely on IsSecretKey, so another
 * secret keyword has to be added there. No state is shared between calls; a function that can fail
 * returns false with a message in error.
 */
#include "records/connection.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "base/file_io.h"
#include "base/text_format.h"

namespace nx::records {

namespace {

// Begins with a colon because PasswordRefusal puts the origin directly in front of it.
constexpr const char* kPasswordPointer =
    ": a password given there can be read by every user of this computer (process list, "
    "settings file). Put the connection string into a file that only you can read "
    "(chmod 600 FILE) and give --records FILE, or leave the password out and keep it in "
    "~/.pgpass";

// The cast matters: std::isspace is undefined for a negative char, which a UTF-8 byte can be.
bool IsSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A % needs two hex digits after it: "p%40w" becomes "p@w", while "p%4" fails. A + stays a plus
// sign. After a failure out may hold the part decoded so far.
bool PercentDecode(std::string_view in, std::string& out, std::string& error) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out.push_back(in[i]);
      continue;
    }
    const int hi = i + 2 < in.size() ? HexValue(in[i + 1]) : -1;
    const int lo = hi >= 0 ? HexValue(in[i + 2]) : -1;
    if (lo < 0) {
      error = "a bad %-escape in the connection string";
      return false;
    }
    if (hi == 0 && lo == 0) {
      // libpq takes C strings: a value would end there, and so would its scrubbing.
      error = "a %00 in the connection string";
      return false;
    }
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return true;
}

// hostaddr shares the host field, so the later of the two stands. Keywords without a field of
// their own are appended, duplicates included.
void Set(PgConnection& c, const std::string& key, std::string value) {
  if (key == "host" || key == "hostaddr") {
    c.host = std::move(value);
  } else if (key == "port") {
    c.port = std::move(value);
  } else if (key == "dbname") {
    c.dbname = std::move(value);
  } else if (key == "user") {
    c.user = std::move(value);
  } else if (key == "password") {
    c.password = std::move(value);
  } else {
    c.options.emplace_back(key, std::move(value));
  }
}

// RecordDb writes option keys unquoted into a list joined with ';', so a key holding '=' or ';'
// would change the meaning of that list.
bool ValidKey(const std::string& key) {
  if (key.empty()) return false;
  for (char ch : key) {
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') return false;
  }
  return true;
}

// The messages are fixed texts that quote none of the input, since the input may hold a password.
bool ParseKeywords(std::string_view s, PgConnection& out, std::string& error) {
  size_t i = 0;
  bool any = false;
  while (true) {
    while (i < s.size() && IsSpace(s[i])) ++i;
    if (i >= s.size()) break;
    std::string key;
    while (i < s.size() && s[i] != '=' && !IsSpace(s[i])) key.push_back(s[i++]);
    while (i < s.size() && IsSpace(s[i])) ++i;
    if (i >= s.size() || s[i] != '=' || !ValidKey(key)) {
      error = "expected keyword=value in the connection string";
      return false;
    }
    // Blanks may stand on both sides of the sign, so an empty value before another keyword has to
    // be written as ''. In "host= port=5432" the host becomes "port=5432".
    ++i;
    while (i < s.size() && IsSpace(s[i])) ++i;
    std::string value;
    if (i < s.size() && s[i] == '\'') {
      ++i;
      bool closed = false;
      while (i < s.size()) {
        char ch = s[i++];
        // The character after a backslash is taken as it is, so an escaped quote does not close
        // the value.
        if (ch == '\\' && i < s.size()) {
          value.push_back(s[i++]);
        } else if (ch == '\'') {
          closed = true;
          break;
        } else {
          value.push_back(ch);
        }
      }
      if (!closed) {
        error = "an unterminated quote in the connection string";
        return false;
      }
    } else {
      while (i < s.size() && !IsSpace(s[i])) {
        char ch = s[i++];
        if (ch == '\\' && i < s.size()) ch = s[i++];
        value.push_back(ch);
      }
    }
    Set(out, key, std::move(value));
    any = true;
  }
  if (!any) {
    error = "the connection string is empty";
    return false;
  }
  return true;
}

bool ParseUri(std::string_view s, PgConnection& out, std::string& error) {
  const size_t scheme = s.find("://");
  s.remove_prefix(scheme + 3);
  // The query is cut off first, so that a / or @ inside one of its values is not taken for the
  // path or the end of the user part.
  const size_t query_at = s.find('?');
  std::string_view query = query_at == std::string_view::npos ? "" : s.substr(query_at + 1);
  s = s.substr(0, query_at);
  const size_t slash = s.find('/');
  std::string_view authority = s.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? "" : s.substr(slash + 1);

  // The last @ ends the user part and the first colon splits it, so a password may hold both
  // unescaped: "u:a:b@c@h" gives password "a:b@c" and host h.
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    std::string_view userinfo = authority.substr(0, at);
    authority.remove_prefix(at + 1);
    const size_t colon = userinfo.find(':');
    if (!PercentDecode(userinfo.substr(0, colon), out.user, error)) return false;
    if (colon != std::string_view::npos &&
        !PercentDecode(userinfo.substr(colon + 1), out.password, error)) {
      return false;
    }
  }
  std::string_view host = authority;
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string_view::npos) {
      error = "an unterminated [ in the connection string's host";
      return false;
    }
    // The brackets keep the colons of an IPv6 address apart from the one before the port:
    // "[::1]:5432" gives host "::1" and port "5432".
    if (close + 1 < host.size() && host[close + 1] == ':') out.port = host.substr(close + 2);
    host = host.substr(1, close - 1);
  } else if (const size_t colon = host.rfind(':'); colon != std::string_view::npos) {
    out.port = host.substr(colon + 1);
    host = host.substr(0, colon);
  }
  if (!PercentDecode(host, out.host, error)) return false;
  if (!PercentDecode(path, out.dbname, error)) return false;

  while (!query.empty()) {
    const size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? "" : query.substr(amp + 1);
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    std::string key, value;
    // Split at the first = before decoding, so an encoded %3D or %26 stays part of its key or
    // value.
    if (eq == std::string_view::npos || !PercentDecode(pair.substr(0, eq), key, error) ||
        !PercentDecode(pair.substr(eq + 1), value, error) || !ValidKey(key)) {
      // A message from PercentDecode is more exact and is kept. This relies on
      // ParseConnectionString having cleared error.
      if (error.empty()) error = "expected key=value in the connection string's query";
      return false;
    }
    Set(out, key, std::move(value));
  }
  return true;
}

bool IsUri(std::string_view s) {
  return s.rfind("postgresql://", 0) == 0 || s.rfind("postgres://", 0) == 0;
}

// libpq's other secret: the passphrase of an SSL client key.
bool IsSecretKey(const std::string& key) {
  return key == "sslpassword";
}

// The secrets' bytes inside the argument they were parsed from.
void Blank(char* arg, const std::vector<std::string>& secrets) {
  for (const auto& secret : secrets) {
    // No secret may be empty here, since strstr finds an empty string at once; Secrets leaves
    // empty ones out.
    char* first = std::strstr(arg, secret.c_str());
    // Spelled once: that is the secret. Spelled differently (escapes, quotes) or also
    // inside another part (a short password in the host): the whole value goes, which
    // the refusal makes harmless.
    if (first && !std::strstr(first + 1, secret.c_str())) {
      std::memset(first, '*', secret.size());
    } else {
      // With "host=pg password=pg" the first hit is the host, so blanking only that would leave
      // the password. The length stays the same, and with it the terminator.
      std::memset(arg, '*', std::strlen(arg));
    }
  }
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

bool ParseConnectionString(std::string_view text, PgConnection& out, std::string& error) {
  // Nothing from an earlier parse survives, but after a failure out may be partly filled.
  out = {};
  error.clear();
  if (text.find('\0') != std::string_view::npos) {
    error = "a NUL byte in the connection string";
    return false;
  }
  const std::string s = Trimmed(text);
  return IsUri(s) ? ParseUri(s, out, error) : ParseKeywords(s, out, error);
}

// Empty values must stay out: in WithoutPassword an empty secret would match everywhere and never
// move the position on.
std::vector<std::string> Secrets(const PgConnection& c) {
  std::vector<std::string> out;
  if (!c.password.empty()) out.push_back(c.password);
  for (const auto& [key, value] : c.options) {
    if (IsSecretKey(key) && !value.empty()) out.push_back(value);
  }
  return out;
}

// For display only: values are not percent-encoded again, and an empty host is shown as localhost.
// The password is dropped altogether, while a secret option keeps its key with stars.
std::string Redacted(const PgConnection& c) {
  std::string text = "postgresql://";
  if (!c.user.empty()) text += c.user + "@";
  text += c.host.empty() ? "localhost" : c.host;
  if (!c.port.empty()) text += ":" + c.port;
  text += "/" + c.dbname;
  char sep = '?';
  for (const auto& [key, value] : c.options) {
    text += sep + key + "=" + (IsSecretKey(key) ? std::string("***") : value);
    sep = '&';
  }
  return text;
}

std::string WithoutPassword(std::string text, const PgConnection& c) {
  std::vector<std::string> secrets = Secrets(c);
  if (secrets.empty()) return text;
  // One pass over the text as it came: a "***" put in is never searched again, so a
  // secret that is made of stars cannot make the text grow without end.
  std::sort(secrets.begin(), secrets.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    // Takes the first match, hence the longest-first order: with secrets "pw" and "pw12", trying
    // "pw" first would turn "pw12" into "***12".
    const auto hit = std::find_if(secrets.begin(), secrets.end(), [&](const std::string& s) {
      return text.compare(at, s.size(), s) == 0;
    });
    if (hit == secrets.end()) {
      out.push_back(text[at++]);
    } else {
      out += "***";
      at += hit->size();
    }
  }
  return out;
}

bool OwnerOnly(const std::string& path, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = path + ": cannot be read";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = path + ": not a regular file";
    return false;
  }
  // Checked besides the mode, because the owner of a file can change its mode at any time.
  if (st.st_uid != ::geteuid()) {
    error = path + ": belongs to another user; it must be yours and readable only by you";
    return false;
  }
  // Tests all group and other bits, so 0640 is refused (0640 & 077 is 040), while 0600 and 0400
  // pass.
  if ((st.st_mode & 077) != 0) {
    error = path + ": other users may read it (mode " +
            base::Format("%04o", static_cast<unsigned>(st.st_mode & 07777)) + "); chmod 600 " +
            path;
    return false;
  }
  return true;
}

bool ReadConnectionFile(const std::string& path, std::string& text, std::string& error) {
  if (!OwnerOnly(path, error)) return false;
  const int fd = base::OpenForReading(path, error);
  if (fd < 0) return false;
  std::string whole;
  char block[4096];
  for (ssize_t n; (n = ::read(fd, block, sizeof block)) != 0;) {
    // An interrupted read is repeated. Both tests come before the append, where a negative count
    // cast to size_t would become a huge length.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = path + ": cannot be read";
      ::close(fd);
      return false;
    }
    whole.append(block, static_cast<size_t>(n));
  }
  ::close(fd);
  std::istringstream in(whole);
  for (std::string line; std::getline(in, line);) {
    line = Trimmed(line);
    // Only a # at the start of the line makes a comment; further in it belongs to the string, as
    // in a password.
    if (line.empty() || line[0] == '#') continue;
    text = line;
    return true;
  }
  error = path + ": holds no connection string";
  return false;
}

std::string PasswordRefusal(const std::string& origin) {
  return origin + kPasswordPointer;
}

bool ResolveRecordsOption(const std::string& where, const std::string& origin,
                          std::optional<PgConnection>& out, std::string& error) {
  out.reset();
  const std::string s = Trimmed(where);
  // Success with out left empty means the local file alone.
  if (s.empty() || s == "local") return true;
  PgConnection c;
  // An = anywhere decides for a connection string, so a path that contains one is not opened as a
  // file.
  const bool inline_string = IsUri(s) || s.find('=') != std::string::npos;
  if (inline_string) {
    if (!ParseConnectionString(s, c, error)) {
      error = origin + ": " + error;
      return false;
    }
    if (!Secrets(c).empty()) {
      error = PasswordRefusal(origin);
      return false;
    }
  } else {
    // Secrets are accepted on this branch, because OwnerOnly has passed the file before it is
    // read.
    std::string text;
    if (!ReadConnectionFile(s, text, error) || !ParseConnectionString(text, c, error)) {
      error = origin + ": " + error;
      return false;
    }
  }
  // Set only here, so out stays empty after each failure above.
  out = std::move(c);
  return true;
}

bool ScrubPasswordArguments(int argc, char** argv) {
  bool found = false;
  const std::string flag = std::string("--") + kOptionName;
  for (int i = 1; i < argc; ++i) {
    char* value = nullptr;
    // Handles "--records VALUE"; the index moves past the value, so it is not examined as an
    // option itself. The branch below handles "--records=VALUE", where the value starts 10
    // characters in.
    if (flag == argv[i] && i + 1 < argc) {
      value = argv[++i];
    } else if (std::strncmp(argv[i], (flag + "=").c_str(), flag.size() + 1) == 0) {
      value = argv[i] + flag.size() + 1;
    }
    if (!value) continue;
    PgConnection c;
    std::string error;
    // "local" or a plain file path has no = and does not parse, so it stays as typed.
    if (!ParseConnectionString(value, c, error)) continue;
    if (const auto secrets = Secrets(c); !secrets.empty()) {
      // Changes argv in place: code that reads this argument later sees the stars, and only the
      // return value tells that a secret was there.
      Blank(value, secrets);
      found = true;
    }
  }
  return found;
}

}  // namespace nx::records
