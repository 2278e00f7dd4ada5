#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <memory>

namespace platform {
namespace {

// Converts a code page path; false when a byte sequence is no character of
// the code page (the name cannot exist).
bool DiskPath(const AnsiString& path, std::string& out) {
    return !path.empty() && AnsiPathToUtf8(path, out);
}

bool DiskPath(const WideString& path, std::string& out) {
    out = UnicodeToUtf8(path);
    return !out.empty();
}

// Opens a regular file and takes the exclusive lock that stands in for the
// platform's unshared opening. Folders, pipes and devices are refused so
// that a read or write never blocks on them.
TFileHandle OpenLocked(const std::string& diskPath, int flags) {
    // O_NONBLOCK keeps the open of a pipe from waiting for its other end, before fstat can refuse
    // it.
    const int fd = ::open(diskPath.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return TFileHandle();
    TFileHandle handle(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return TFileHandle();
    // A busy file fails at once instead of waiting. The lock belongs to this opening, so a second
    // open of the file in the same process is refused too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return TFileHandle();
    // Back to blocking reads and writes for a regular file.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return handle;
}

// True when another holder keeps the file locked: deleting it would pull it
// away from under that holder, which the platform refuses.
bool LockedByOther(const std::string& diskPath) {
    // With O_NOFOLLOW a symbolic link fails to open and counts as unlocked, since unlink removes
    // the link and not its target.
    const int fd = ::open(diskPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return false;
    // Only EWOULDBLOCK means another holder; a lock won by this test goes away with the close
    // below.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

bool DeleteDiskFile(const std::string& diskPath) {
    struct stat info {};
    // lstat judges the link itself, so a link to a folder can be deleted while a real folder is
    // refused.
    if (::lstat(diskPath.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
    if (LockedByOther(diskPath)) return false;
    return ::unlink(diskPath.c_str()) == 0;
}

// Links are followed, so a dangling one is neither kind; with directory false, whatever exists and
// is no folder counts, devices included.
bool IsKind(const std::string& diskPath, bool directory) {
    struct stat info {};
    if (::stat(diskPath.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) == directory;
}

// Splits "folder/pattern" into the folder to read and the name pattern.
void SplitPattern(const std::string& pattern, std::string& folder, std::string& names) {
    const auto slash = pattern.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        names = pattern;
    } else {
        // For "/a*" the slash is at 0 and an empty folder name would result, so the root is named
        // outright.
        folder = slash == 0 ? "/" : pattern.substr(0, slash);
        names = pattern.substr(slash + 1);
    }
}

// "*" and "*.*" match every name, as in the platform's search (a name
// without a dot included); other patterns match case-insensitively, a
// trailing ".*" also matching nothing, as there.
bool NameMatches(const std::string& names, const char* name) {
    if (names.empty() || names == "*" || names == "*.*") return true;
    if (::fnmatch(names.c_str(), name, FNM_CASEFOLD) == 0) return true;
    if (names.size() > 2 && names.compare(names.size() - 2, 2, ".*") == 0)
        return ::fnmatch(names.substr(0, names.size() - 2).c_str(), name, FNM_CASEFOLD) == 0;
    return false;
}

// Entries keep the order readdir gives, and "." and ".." are listed when the pattern matches them.
// A folder that cannot be opened gives an empty list.
std::vector<TSearchEntry> FindDiskFiles(const std::string& pattern) {
    std::vector<TSearchEntry> entries;
    std::string folder, names;
    SplitPattern(pattern, folder, names);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return entries;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!NameMatches(names, entry->d_name)) continue;
        TSearchEntry found;
        found.WideName = Utf8ToUnicode(entry->d_name);
        found.Name = UnicodeToAnsi(found.WideName);
        struct stat info {};
        // Flag 0 follows links, so a link to a folder is listed as a folder. If the target cannot
        // be read, d_type of the entry itself decides.
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &info, 0) == 0) {
            found.IsDirectory = S_ISDIR(info.st_mode);
            found.Size = found.IsDirectory ? 0 : static_cast<long long>(info.st_size);
        } else {
            found.IsDirectory = entry->d_type == DT_DIR;
        }
        entries.push_back(std::move(found));
    }
    return entries;
}

namespace fs = std::filesystem;

// More links than this in a row make a loop, which opening refuses too.
constexpr int kMaxLinkHops = 40;

// The absolute path with every link followed as far as it leads: the links
// of the folders that exist (weakly_canonical), then a last part that is a
// link, also one whose target does not exist yet (opening it for writing
// creates that target). "." and ".." are taken out.
fs::path ResolvedPath(const std::string& diskPath) {
    std::error_code error;
    fs::path path = fs::absolute(diskPath, error);
    if (error) return fs::path(diskPath).lexically_normal();
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        const fs::path resolved = fs::weakly_canonical(path, error);
        if (error) break;
        if (!fs::is_symlink(resolved, error)) return resolved;
        const fs::path target = fs::read_symlink(resolved, error);
        if (error) return resolved;
        path = target.is_absolute() ? target : resolved.parent_path() / target;
    }
    return path.lexically_normal();
}

bool SameDiskFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (fs::exists(a, error) && fs::exists(b, error)) {
        const bool same = fs::equivalent(a, b, error);
        if (!error) return same;
    }
    return ResolvedPath(a) == ResolvedPath(b);
}

}  // namespace

TFileHandle& TFileHandle::operator=(TFileHandle&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

// Keeps reading until count bytes or the end of the file. An error after some bytes returns those
// bytes; -1 means that nothing was read.
long long TFileHandle::Read(void* buffer, long long count) {
    if (fd_ < 0 || count < 0) return -1;
    auto* out = static_cast<char*>(buffer);
    long long done = 0;
    while (done < count) {
        // Caps one request at INT_MAX: 5,000,000,000 bytes take at least three rounds.
        const auto chunk = static_cast<size_t>(std::min<long long>(count - done, INT_MAX));
        const ssize_t got = ::read(fd_, out + done, chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            return done > 0 ? done : -1;
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

long long TFileHandle::Write(const void* buffer, long long count) {
    if (fd_ < 0 || count < 0) return -1;
    const auto* in = static_cast<const char*>(buffer);
    long long done = 0;
    while (done < count) {
        const auto chunk = static_cast<size_t>(std::min<long long>(count - done, INT_MAX));
        const ssize_t put = ::write(fd_, in + done, chunk);
        if (put < 0) {
            if (errno == EINTR) continue;
            return done > 0 ? done : -1;
        }
        if (put == 0) break;  // nothing written: stop instead of spinning
        done += put;
    }
    return done;
}

bool TFileHandle::WriteAll(const void* buffer, long long count) {
    // Without the sign check a count of -1 would equal the -1 that Write returns for it and pass
    // as success.
    return count >= 0 && Write(buffer, count) == count;
}

long long TFileHandle::Size() const {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) return -1;
    return static_cast<long long>(info.st_size);
}

long long TFileHandle::Seek(long long offset, TSeekOrigin origin) {
    if (fd_ < 0) return -1;
    const int whence = origin == TSeekOrigin::Begin     ? SEEK_SET
                       : origin == TSeekOrigin::Current ? SEEK_CUR
                                                        : SEEK_END;
    return static_cast<long long>(::lseek(fd_, static_cast<off_t>(offset), whence));
}

bool TFileHandle::Truncate(long long size) {
    return fd_ >= 0 && size >= 0 && ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
}

void TFileHandle::Close() {
    if (fd_ >= 0) {
        ::close(fd_);  // also releases the lock
        // Lets Close be called twice: the old number may by then belong to another file.
        fd_ = -1;
    }
}

// Makes the file when missing and keeps the content of an existing one, as O_TRUNC is not given.
TFileHandle CreateFileRW(const AnsiString& path) {
    std::string disk;
    return DiskPath(path, disk) ? OpenLocked(disk, O_RDWR | O_CREAT) : TFileHandle();
}

TFileHandle CreateFileRW(const WideString& path) {
    std::string disk;
    return DiskPath(path, disk) ? OpenLocked(disk, O_RDWR | O_CREAT) : TFileHandle();
}

// Reading takes the exclusive lock as well, so two readers cannot hold the file at once.
TFileHandle OpenFileRead(const AnsiString& path) {
    std::string disk;
    return DiskPath(path, disk) ? OpenLocked(disk, O_RDONLY) : TFileHandle();
}

TFileHandle OpenFileRead(const WideString& path) {
    std::string disk;
    return DiskPath(path, disk) ? OpenLocked(disk, O_RDONLY) : TFileHandle();
}

bool DeleteFile(const AnsiString& path) {
    std::string disk;
    return DiskPath(path, disk) && DeleteDiskFile(disk);
}

bool DeleteFile(const WideString& path) {
    std::string disk;
    return DiskPath(path, disk) && DeleteDiskFile(disk);
}

bool FileExists(const AnsiString& path) {
    std::string disk;
    return DiskPath(path, disk) && IsKind(disk, false);
}

bool FileExists(const WideString& path) {
    std::string disk;
    return DiskPath(path, disk) && IsKind(disk, false);
}

bool DirectoryExists(const AnsiString& path) {
    std::string disk;
    return DiskPath(path, disk) && IsKind(disk, true);
}

bool DirectoryExists(const WideString& path) {
    std::string disk;
    return DiskPath(path, disk) && IsKind(disk, true);
}

bool SameFile(const AnsiString& a, const AnsiString& b) {
    std::string diskA, diskB;
    return DiskPath(a, diskA) && DiskPath(b, diskB) && SameDiskFile(diskA, diskB);
}

bool SameFile(const WideString& a, const WideString& b) {
    std::string diskA, diskB;
    return DiskPath(a, diskA) && DiskPath(b, diskB) && SameDiskFile(diskA, diskB);
}

bool SameFileAsAny(const AnsiString& path, std::span<const AnsiString> others) {
    for (const AnsiString& other : others) {
        if (SameFile(path, other)) return true;
    }
    return false;
}

std::vector<TSearchEntry> FindFiles(const AnsiString& pattern) {
    std::string disk;
    if (!DiskPath(pattern, disk)) return {};
    return FindDiskFiles(disk);
}

std::vector<TSearchEntry> FindFiles(const WideString& pattern) {
    std::string disk;
    if (!DiskPath(pattern, disk)) return {};
    return FindDiskFiles(disk);
}

AnsiString GetCurrentDir() {
    // getcwd allocates the buffer itself here, hence free as the deleter; the trimming below
    // spares a lone "/".
    std::unique_ptr<char, void (*)(void*)> cwd(::getcwd(nullptr, 0), ::free);
    if (!cwd) return {};
    std::string path(cwd.get());
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return UnicodeToAnsi(Utf8ToUnicode(path));
}

}  // namespace platform
