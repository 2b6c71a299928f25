#pragma once
// Our own INI routines for the records file, in place of the Windows profile-string calls.
// They read and write files that those calls, or a person with a text editor, made.
//
// File format:
//   [Section]            a section header; the name is trimmed of blanks
//   Key=value            a value line; key and value are trimmed of blanks
//   ; text  or  # text   a comment
//   anything else        kept as it stands, ignored by reads
// Lines end in CR LF, LF or a lone CR, all alike. Section and key names match without
// regard to ASCII case; the first matching section and, within it, the first matching key
// count.
//
// Values: a value wholly enclosed in one pair of double or single quotes reads without
// them; nothing inside is decoded. A value is written as it is, quoted only where blanks at
// its ends (or an enclosing pair of quotes) would otherwise be lost. A value cannot hold a
// line break.
//
// Text: a file with a UTF-16 byte-order mark is UTF-16 and stays so. A file that starts
// with any other byte-order mark but UTF-8's (UTF-32, UTF-7, ...) is in an encoding these
// routines do not know: it holds no values and is never written. Any other file is 8-bit
// text in which each value that is valid UTF-8 reads as UTF-8 and any other reads as
// Windows-1252, so files of the Windows "ANSI" routines read as they were meant. Values
// come back as UTF-8.
//
// A write replaces the file in one step: a temporary file in the same folder, flushed to
// disk and renamed over the records file, so a crash at any moment leaves either the old
// file or the new one. Every other line of the file stays byte for byte as it was, and new
// lines take the file's own line ends (CR LF in a new file).
//
// Writers take turns: every write holds an advisory lock (flock) on the lock file
// ".NAME.lock" beside the file from before it reads the file until the new one is in place,
// so two processes writing at once never lose each other's values. The lock file is made
// once and never removed; the kernel lets go of the lock when its holder ends, however it
// ends. Reads take no lock: the file they see is always a whole one.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One value to store: `value` under `key` of `section`.
struct IniEntry {
  std::string section, key, value;
};

// Why a write did not happen: the file or folder concerned (a native path) and the
// system's reason ("No space left on device") or ours ("not a regular file").
struct IniFailure {
  std::string path;
  std::string reason;
};

namespace ini {

// An INI file held in memory, as the routines below work on it.
struct Document {
  // Unknown: a byte-order mark of an encoding we do not read; such a document holds no
  // values, takes none, and serializes to the bytes it was parsed from.
  enum class Encoding { EightBit, Utf16LE, Utf16BE, Unknown };
  Encoding encoding = Encoding::EightBit;
  std::string text;               // 8-bit and unknown: the file's bytes; UTF-16: the file as UTF-8
  std::string_view encodingName;  // unknown: what its byte-order mark says, "UTF-32LE" etc.
  std::size_t bodyStart = 0;      // past a UTF-8 byte-order mark
  bool ansi = false;              // 8-bit text that is not all valid UTF-8
};

Document parse(std::string bytes);
std::string serialize(Document doc);

// The value of `key` in `section` (as UTF-8, quotes removed), or nothing when either is
// missing.
std::optional<std::string> findValue(const Document& doc, std::string_view section, std::string_view key);

// Stores `value` under `section` and `key`: in place of the key's value, else at the end of
// its section, else in a new section at the end of the file. False, with `doc` unchanged,
// when a name or the value cannot be written (see the valid... checks) or the document's
// encoding is unknown. `changed`, when given, tells whether the text changed.
bool setValue(Document& doc, std::string_view section, std::string_view key, std::string_view value,
              bool* changed = nullptr);

// The same two on a file's bytes.
std::optional<std::string> findValue(std::string_view bytes, std::string_view section, std::string_view key);
std::optional<std::string> setValue(std::string_view bytes, std::string_view section, std::string_view key,
                                    std::string_view value);

// Names that read back as written: no control characters and no blank at either end; a
// section name without ']'; a key without '=' that does not start with ';', '#' or '['.
// A value: anything but a line break.
bool validSectionName(std::string_view name);
bool validKeyName(std::string_view name);
bool validValue(std::string_view value);

// A value as it is written after '=' and as it is read back from there (trimmed).
std::string encodeValue(std::string_view value);
std::string decodeValue(std::string_view raw);

// Text as UTF-8: valid UTF-8 as it is, anything else read as Windows-1252 throughout.
std::string asUtf8(std::string_view text);

}  // namespace ini

// An INI file read once, for several values. A missing or unreadable file, or anything
// that is not a regular file, holds no values; such a file is never opened in a way that
// could wait (a named pipe, a device).
class IniSnapshot {
 public:
  explicit IniSnapshot(std::string_view path);

  // As getProfileString below, from the file as it was read.
  std::size_t getString(std::string_view section, std::string_view key, std::string_view defaultValue, std::string& out,
                        std::size_t bufferChars) const;

 private:
  std::optional<ini::Document> doc_;
};

// Reads `key` of `section` from the INI file at `path` (a game path: '\' or '/'
// separators, names matched without regard to case) as a read into a buffer of
// `bufferChars` characters would: at most bufferChars - 1 characters come back in `out`.
// Characters are UTF-8 sequences, so a letter is never cut in half. A missing or
// unreadable file, section or key gives `defaultValue`, cut the same way. Returns the
// number of characters placed in `out`.
std::size_t getProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                             std::string& out, std::size_t bufferChars, std::string_view path);

// How long a write waits for another writer's lock before it gives up.
inline constexpr std::chrono::milliseconds kIniLockWait{5000};

// Stores every entry, in their order, in one replacement of the INI file at `path`: all of
// them land or none does. The folder that holds the file is created when it is missing
// (one level only). Nothing is written, and false returned with `failure` filled in when
// given, when a name or value cannot be stored, the lock is not had within kIniLockWait
// (or the lock file cannot be opened: a link, not a regular file, no permission), the
// file is not a regular file (a link is not followed for writing), its encoding is
// unknown, its mode gives us no write permission (also when running as root), or it
// cannot be read or replaced. Temporary files that earlier writes of this file left
// behind (their process is gone) are removed; no other file is.
bool writeProfileStrings(const std::vector<IniEntry>& entries, std::string_view path, IniFailure* failure = nullptr);

// A read, a decision and a write as one step: under the lock, `decide` is given the file
// as a reader finds it (IniSnapshot) and the entries it returns are stored as by
// writeProfileStrings. No other writer comes between the reading and the writing, so a
// decision is never made on values that are no longer there. When `decide` returns no
// entries nothing is written and the result is true. Fails as writeProfileStrings does;
// `decide` is not called when the lock is not had.
using IniDecision = std::function<std::vector<IniEntry>(const IniSnapshot& stored)>;
bool updateProfileStrings(std::string_view path, const IniDecision& decide, IniFailure* failure = nullptr);

// The writers' lock on the INI file at `path`, held for as long as this object lives (for
// tools and tests that need to keep writers out). Its folder must exist.
class IniLock {
 public:
  static std::optional<IniLock> take(std::string_view path, std::chrono::milliseconds wait = kIniLockWait,
                                     IniFailure* failure = nullptr);
  IniLock(IniLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  IniLock& operator=(IniLock&&) = delete;
  ~IniLock();

 private:
  explicit IniLock(int fd) : fd_(fd) {}
  int fd_;
};

// One value, as above.
bool writeProfileString(std::string_view section, std::string_view key, std::string_view value, std::string_view path,
                        IniFailure* failure = nullptr);

}  // namespace platform
