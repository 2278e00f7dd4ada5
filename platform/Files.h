// Files and folder search as the programs use them: files opened unshared
// (an exclusive lock held while the handle lives), paths in the system code
// page (AnsiString) or UTF-16 (WideString), converted to the UTF-8 names on
// disk at these calls.
#pragma once

#include <span>
#include <vector>

#include "platform/Strings.h"

namespace platform {

enum class TSeekOrigin { Begin, Current, End };

// An open file, closed when the handle goes. Movable, not copyable.
class TFileHandle {
  public:
    TFileHandle() = default;
    explicit TFileHandle(int fd) : fd_(fd) {}
    ~TFileHandle() { Close(); }
    TFileHandle(TFileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    TFileHandle& operator=(TFileHandle&& other) noexcept;
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;

    bool Valid() const { return fd_ >= 0; }
    explicit operator bool() const { return Valid(); }

    // Bytes read (0 at the end of the file), -1 on error or an invalid handle.
    long long Read(void* buffer, long long count);
    // Bytes written (may be fewer than asked), -1 on error.
    long long Write(const void* buffer, long long count);
    // Writes everything, retrying short writes; false when a write fails or
    // writes nothing (a full disk), so the loop always ends.
    bool WriteAll(const void* buffer, long long count);
    // The file's size in bytes, -1 on error.
    long long Size() const;
    // The new position, -1 on error.
    long long Seek(long long offset, TSeekOrigin origin);
    bool Truncate(long long size);
    void Close();

  private:
    int fd_ = -1;
};

// Opens for reading and writing, creating the file (mode 0644) when missing,
// and locks it exclusively. A file another holder has locked, a path the
// code page cannot convert, a folder, or any other failure gives an invalid
// handle.
TFileHandle CreateFileRW(const AnsiString& path);
TFileHandle CreateFileRW(const WideString& path);
// Opens an existing file read-only, also locked exclusively.
TFileHandle OpenFileRead(const AnsiString& path);
TFileHandle OpenFileRead(const WideString& path);

bool DeleteFile(const AnsiString& path);
bool DeleteFile(const WideString& path);
// True for an existing entry that is not a folder.
bool FileExists(const AnsiString& path);
bool FileExists(const WideString& path);
bool DirectoryExists(const AnsiString& path);
bool DirectoryExists(const WideString& path);

// True when the two paths name one file: the same file on disk (device and
// inode, whatever links or spellings lead to it), or, where a file is not
// there yet, the same path once both are made absolute, their links
// followed (also a link to a file still to be created) and "." and ".."
// taken out. An empty path, or one the code page cannot convert, names no
// file.
bool SameFile(const AnsiString& a, const AnsiString& b);
bool SameFile(const WideString& a, const WideString& b);
// True when the path names the same file as one of the others.
bool SameFileAsAny(const AnsiString& path, std::span<const AnsiString> others);

struct TSearchEntry {
    // The name in the system code page; characters it cannot hold are '?'.
    AnsiString Name;
    WideString WideName;
    bool IsDirectory = false;
    long long Size = 0;
};

// The entries of the folder a pattern such as "folder/*.*" or "folder/*"
// names, in the order the file system returns them (never sorted), "." and
// ".." included. "*" and "*.*" take every entry; other name patterns ("*"
// and "?" wildcards) match case-insensitively. A folder that cannot be read
// gives no entries.
std::vector<TSearchEntry> FindFiles(const AnsiString& pattern);
std::vector<TSearchEntry> FindFiles(const WideString& pattern);

// The current folder, without a trailing slash (unless it is "/").
AnsiString GetCurrentDir();

}  // namespace platform
