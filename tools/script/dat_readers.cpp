/*
 * Parses setup.dat and uinst.dat bytes into their entries or records, plus problems tagged with
 * byte offsets, going on past each problem instead of stopping. ReadSetupDat splits entries at
 * kEntryEnd up to the empty entry that marks the end, looks up the version entry and has CheckEnd
 * judge the bytes after the marker by that version: none, or exactly a CRC-32 trailer that
 * matches. ReadUninstallLog splits records that each start with a type byte and end with NUL, up
 * to a lone NUL.
 */
#include "tools/script/dat_readers.h"

#include <cstdio>
#include <cstring>

#include "base/install_state.h"
#include "script/crc32.h"
#include "script/read_decimal.h"
#include "script/setup_dat_format.h"

namespace {

// The record types of uinst.dat; a text longer than kLogTextMax the
// uninstaller does not keep.
constexpr char kLogTypes[] = "FDROETU";

std::string Hex(uint32_t value, int digits) {
  char text[16];
  // Pads with zeros to `digits` uppercase hex digits: Hex(0x1A, 2) gives "1A".
  snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
  return text;
}

std::string Bytes(size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

void CheckEnd(const std::string& bytes, size_t endMarker, int version,
              std::vector<DatProblem>* problems) {
  // endMarker is an index inside `bytes`, so this cannot go below zero; it counts the bytes after
  // the marker.
  const size_t after = bytes.size() - (endMarker + 1);
  const std::string versionText = "version " + std::to_string(version);
  if (!CarriesTrailer(version)) {
    if (after > 0) {
      problems->push_back({endMarker + 1, Bytes(after) + " after the end marker; a " +
                                              versionText + " file has no trailer"});
    }
    return;
  }
  // Both a shorter and a longer tail are reported, and the CRC is then not compared.
  if (after != kTrailerSize) {
    problems->push_back({endMarker + 1, Bytes(after) + " after the end marker where a " +
                                            versionText + " file has its " +
                                            std::to_string(kTrailerSize) +
                                            "-byte CRC-32 trailer"});
    return;
  }
  if (!TrailerMatches(bytes.data(), bytes.size())) {
    uint32_t stored = 0;
    // The stored value is read little-endian: the bytes 78 56 34 12 give 0x12345678.
    for (size_t i = 0; i < kTrailerSize; ++i) {
      stored |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[endMarker + 1 + i]))
                << (8 * i);
    }
    // The CRC covers every byte up to and including the end marker, starting from 0.
    uint32_t computed = Crc32(0, bytes.data(), endMarker + 1);
    problems->push_back({endMarker + 1, "the trailer holds CRC-32 " + Hex(stored, 8) +
                                            ", the bytes before it have " +
                                            Hex(computed, 8)});
  }
}

}  // namespace

SetupDatContents ReadSetupDat(const std::string& bytes) {
  SetupDatContents contents;
  size_t pos = 0;
  size_t endMarker = std::string::npos;
  while (pos < bytes.size()) {
    // A kEntryEnd at the start of an entry is an empty entry, which is the end marker.
    if (bytes[pos] == kEntryEnd) {
      endMarker = pos;
      break;
    }
    size_t end = bytes.find(kEntryEnd, pos);
    // An entry cut off by the end of the file is still kept, with a problem at its start.
    if (end == std::string::npos) {
      contents.problems.push_back({pos, "the file ends inside this entry"});
      end = bytes.size();
    }
    contents.entries.push_back({bytes.substr(pos, end - pos), pos});
    pos = end + 1;
  }
  const ScriptEntry* version =
      FindEntry(contents.entries, std::string(kVersionKey, kVersionKeyLength - 1));
  if (!version) {
    contents.problems.push_back({0, "no SETUPVER entry: the installer refuses the file"});
  }
  if (endMarker != std::string::npos) {
    // A missing version entry is judged as version 0.
    CheckEnd(bytes, endMarker, version ? ReadDecimal(ValueOf(*version).c_str()) : 0,
             &contents.problems);
  } else if (pos == bytes.size()) {
    contents.problems.push_back({bytes.size(), "no end marker (an empty entry) after the last entry"});
  }
  return contents;
}

UninstallLogContents ReadUninstallLog(const std::string& bytes) {
  UninstallLogContents log;
  size_t pos = 0;
  while (pos < bytes.size()) {
    if (bytes[pos] == '\0') {
      if (pos + 1 < bytes.size()) {
        log.problems.push_back({pos + 1, Bytes(bytes.size() - pos - 1) +
                                             " after the closing NUL; the uninstaller "
                                             "ignores them"});
      }
      return log;
    }
    const char type = bytes[pos];
    // An unknown type byte is reported, but the record is still kept.
    if (!strchr(kLogTypes, type)) {
      log.problems.push_back({pos, "record type 0x" + Hex(static_cast<unsigned char>(type), 2) +
                                       " is none of F, D, R, O, E, T, U"});
    }
    size_t end = bytes.find('\0', pos);
    const bool cut = end == std::string::npos;
    if (cut) {
      log.problems.push_back({pos, "the file ends inside this record"});
      end = bytes.size();
    }
    // The length leaves out the type byte; for a cut record it runs to the end of the file.
    const size_t length = end - pos - 1;
    if (length > kLogTextMax) {
      log.problems.push_back({pos, "a text of " + Bytes(length) +
                                       "; the uninstaller skips texts over " +
                                       std::to_string(kLogTextMax)});
    }
    log.records.push_back({pos, type, bytes.substr(pos + 1, length)});
    // Returning here keeps a cut record from also getting the missing closing NUL problem below.
    if (cut) return log;
    pos = end + 1;
  }
  // Reached when the last record's NUL is also the last byte, and for empty input.
  log.problems.push_back({bytes.size(), "no closing NUL after the last record"});
  return log;
}
