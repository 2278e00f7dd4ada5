// The file calls the converter windows share: the entries of a folder, and
// appending to a bin or replacing a companion text, each file opened
// read-write and unshared (created when missing), with the messages that
// report a failed write.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Strings.h"

namespace pixmodo {

// Entry names of a folder (path ending in "/") in the file system's order,
// "." and ".." among them; nothing when it cannot be searched.
std::vector<platform::AnsiString> ListFolder(const platform::AnsiString& folder);

enum class FileWrite { Done, NotOpened, Failed };
// Appends the bytes at the file's end, all of them or none: when a write
// fails or stores nothing (a full disk), the file is cut back to its earlier
// length, so that a later append still starts where this one did.
FileWrite AppendWholeToFile(const platform::AnsiString& path, std::span<const std::uint8_t> bytes);
FileWrite AppendWholeToFile(const platform::WideString& path, std::span<const std::uint8_t> bytes);
// Writes the bytes from the start and cuts the file after them.
FileWrite ReplaceFileContent(const platform::WideString& path, const std::string& bytes);

// A converter run's bin from the name confirmed in its save dialog: ".bin"
// is added where the name lacks it and the run is announced ("Start to
// convert, please wait..."); result 0 with binPath set. An empty name, or
// one whose address list (or companion text) would be the bin itself, so
// that writing the list would replace the bin, gets "Error file's name":
// result 1, binPath untouched.
int TakeRunBinName(const platform::UnicodeString& chosenName, platform::WideString& binPath);

// The converters' result codes of a write: 0 done; 2 the file could not be
// opened ("The file might not be accessibl."); 3 a write failed ("Fail to
// write the file."). The message is shown for a failure.
int ReportFileWrite(FileWrite result);

// A converter run's writes, by the path of its bin: appending to the bin, and
// replacing the address list (or companion text) beside it. Each gives the
// codes of ReportFileWrite, and 1 with "The file does not exist." when no bin
// was chosen.
// A failed append (3) is taken back (AppendWholeToFile), so that the bin
// holds only whole pictures, frames or sample runs and the next run's
// addresses stay true.
int AppendWholeToRunBin(const platform::WideString& binPath, std::span<const std::uint8_t> bytes);
int ReplaceRunList(const platform::WideString& binPath, const std::string& bytes);

}  // namespace pixmodo
