// The file operations of the flash image builder, on 8-bit paths of the
// system code page. Every file is opened for reading and writing without
// sharing, so a file that another holder keeps open cannot be opened.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Strings.h"

namespace pixmodo {

// The whole file; nullopt when it cannot be opened. A failure while reading
// throws platform::Exception.
std::optional<std::string> ReadBinFile(const platform::AnsiString& path);

// The file's size; -1 when it cannot be opened.
std::int64_t BinFileLength(const platform::AnsiString& path);

// The entry names of a folder in the order the system yields them ("." and
// ".." left out); empty when it cannot be read.
std::vector<platform::AnsiString> FolderEntryNames(const platform::AnsiString& folder);

// The process's current directory, ending in "/".
platform::AnsiString CurrentFolder();

enum class WriteResult {
    kDone,
    kCannotCreate,
    // A write call failed or wrote nothing before every byte was out.
    kWriteFailed,
};

// Deletes the file, then creates it and writes the bytes from its start.
WriteResult ReplaceFile(const platform::AnsiString& path, std::span<const std::uint8_t> bytes);

// An output file opened for appending pieces (the flash image).
class OutputFile {
  public:
    // Deletes the file and creates it anew; false when it cannot be created.
    bool Create(const platform::AnsiString& path);
    // Writes until every byte is out; false when a write fails or writes
    // nothing.
    bool Write(std::span<const std::uint8_t> bytes);
    void Close();

  private:
    platform::TFileHandle file_;
};

// A listed bin opened for the flash image: read and write, unshared, created
// when missing (so a bin deleted since the scan is created empty).
enum class BinReadResult { kRead, kCannotOpen };
BinReadResult ReadListedBin(const platform::AnsiString& path, std::vector<std::uint8_t>& bytes);

}  // namespace pixmodo
