#pragma once
// Our own INI routines for the records file, in place of the Windows profile-string calls.
//
// File format (UTF-8 text, LF or CRLF, an optional byte-order mark):
//   [Section]            a section header; the name is trimmed of blanks
//   Key=value            a value line; key and value are trimmed of blanks
//   ; text  or  # text   a comment
//   anything else        kept as it stands, ignored by reads
// Section and key names match without regard to ASCII case; the first matching section
// and, within it, the first matching key count.
//
// Values: an unquoted value is read as written, less the blanks at either end. A value
// that starts with a double quote is read up to the closing quote with the escapes \\ \"
// \n \r \t and \xHH; a value whose quote is never closed is read as written. The writer
// quotes only the values that need it (a blank at either end, a leading quote, a control
// character), so every value reads back byte for byte and none can break a line.
//
// Writes go to a temporary file beside the target, are flushed to disk and renamed over
// it, so a crash at any moment leaves either the old file or the new one.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Reads `key` of `section` from the INI file at `path` (a game path: '\' or '/'
// separators, names matched without regard to case) as a read into a buffer of
// `bufferChars` characters would: at most bufferChars - 1 characters come back in `out`.
// Characters are UTF-8 sequences, so a letter is never cut in half; a byte that is not
// part of a well-formed sequence counts as one character. A missing or unreadable file,
// section or key gives `defaultValue`, cut the same way. Returns the number of
// characters placed in `out`.
std::size_t getProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                             std::string& out, std::size_t bufferChars, std::string_view path);

// Stores `value` under `section` and `key` of the INI file at `path`, replacing the
// key's line in place, else adding it at the end of its section, else adding the section
// at the end of the file; every other line stays as it was. The folder that holds the
// file is created when it is missing (one level only). Returns false, with the reason
// in `why` when given, when the value was not stored: a name the format cannot hold, a
// file that cannot be read or replaced. The old file is then left untouched.
bool writeProfileString(std::string_view section, std::string_view key, std::string_view value, std::string_view path,
                        std::string* why = nullptr);

// The text-level pieces behind the two calls above.
namespace ini {

// The value of `key` in `section` of INI text, or nothing when either is missing.
std::optional<std::string> findValue(std::string_view text, std::string_view section, std::string_view key);

// The text with `value` stored under `section` and `key`; nothing when a name cannot be
// written (see validSectionName, validKeyName).
std::optional<std::string> setValue(std::string_view text, std::string_view section, std::string_view key,
                                    std::string_view value);

// Names that read back as written: no control characters and no blank at either end; a
// section name without ']'; a key without '=' that does not start with ';', '#' or '['.
bool validSectionName(std::string_view name);
bool validKeyName(std::string_view name);

// A value as it is written after '=' and as it is read back from there.
std::string encodeValue(std::string_view value);
std::string decodeValue(std::string_view raw);

}  // namespace ini
}  // namespace platform
