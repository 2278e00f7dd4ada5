#include "platform/DeviceWatch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>

#include "platform/PortList.h"
#include "platform/UserSeam.h"

namespace platform {

namespace {

// mkdir -p with private folders.
void MakeFolders(const std::string& path) {
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            const std::string part = path.substr(0, i);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
        }
    }
}

// One mask for every watch: adding a watch on a folder already watched
// replaces its mask.
constexpr std::uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                     IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// A folder to watch. While it is missing (deleted, moved away, not made
// yet), the nearest folder above it that exists is watched instead for the
// entry that leads back to it.
struct WatchedFolder {
    std::string path;
    int wd = -1;
    int awaitWd = -1;
    std::string awaitName;
};

}  // namespace

struct TDeviceWatch::Impl {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::function<void()> onChange;
    std::vector<WatchedFolder> folders;

    ~Impl() {
        notifier.reset();
        if (fd >= 0) close(fd);
    }

    // Watches the folder, or the way back to it; true when the folder
    // itself is watched.
    bool Arm(WatchedFolder& folder) {
        const int oldAwait = folder.awaitWd;
        folder.awaitWd = -1;
        folder.wd = inotify_add_watch(fd, folder.path.c_str(), kWatchMask);
        if (folder.wd < 0) {
            AwaitFolder(folder);
            // Made again while the watch above was set up?
            folder.wd = inotify_add_watch(fd, folder.path.c_str(), kWatchMask);
        }
        if (folder.wd >= 0 && folder.awaitWd >= 0) {
            const int await = folder.awaitWd;
            folder.awaitWd = -1;
            DropIfUnused(await);
        }
        if (oldAwait >= 0 && oldAwait != folder.awaitWd) DropIfUnused(oldAwait);
        return folder.wd >= 0;
    }

    // Watches the nearest existing folder above a missing one.
    void AwaitFolder(WatchedFolder& folder) {
        std::string below = folder.path;
        for (std::size_t slash = below.find_last_of('/'); slash != std::string::npos;
             slash = below.find_last_of('/')) {
            const std::string above = slash == 0 ? std::string("/") : below.substr(0, slash);
            const int wd = inotify_add_watch(fd, above.c_str(), kWatchMask);
            if (wd >= 0) {
                folder.awaitWd = wd;
                folder.awaitName = below.substr(slash + 1);
                return;
            }
            if (slash == 0) return;
            below = above;
        }
    }

    // Removes a watch that no folder uses any more.
    void DropIfUnused(int wd) {
        for (const WatchedFolder& folder : folders)
            if (folder.wd == wd || folder.awaitWd == wd) return;
        inotify_rm_watch(fd, wd);
    }

    // Takes the queued events; true when the port list may have changed.
    bool TakeEvents() {
        bool changed = false;
        std::vector<WatchedFolder*> rearm;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                const char* name = event->len > 0 ? event->name : "";
                for (WatchedFolder& folder : folders) {
                    if (event->mask & IN_Q_OVERFLOW) {
                        changed = true;
                        if (folder.wd < 0) rearm.push_back(&folder);
                    } else if (folder.wd >= 0 && event->wd == folder.wd) {
                        changed = true;
                        // Gone or moved away: watch the way back to it.
                        if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                            folder.wd = -1;
                            rearm.push_back(&folder);
                        }
                    } else if (folder.wd < 0 && folder.awaitWd >= 0 &&
                               event->wd == folder.awaitWd) {
                        if ((event->mask & IN_IGNORED) ||
                            ((event->mask & (IN_CREATE | IN_MOVED_TO)) && folder.awaitName == name))
                            rearm.push_back(&folder);
                    }
                }
            }
        }
        for (WatchedFolder* folder : rearm) {
            // Back again: links made before the watch came are read anew.
            if (folder->wd < 0 && Arm(*folder)) changed = true;
        }
        return changed;
    }
};

TDeviceWatch::TDeviceWatch(std::function<void()> onChange)
    : TDeviceWatch(std::move(onChange), [] {
          const std::string links = ComLinkFolder();
          MakeFolders(links);
          return std::vector<std::string>{"/dev", links};
      }()) {}

TDeviceWatch::TDeviceWatch(std::function<void()> onChange, const std::vector<std::string>& folders)
    : impl_(std::make_unique<Impl>()) {
    impl_->onChange = std::move(onChange);
    impl_->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (impl_->fd < 0) return;
    for (const std::string& folder : folders) impl_->folders.emplace_back().path = folder;
    for (WatchedFolder& folder : impl_->folders) impl_->Arm(folder);
    impl_->notifier = std::make_unique<QSocketNotifier>(impl_->fd, QSocketNotifier::Read);
    Impl* impl = impl_.get();
    QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated, [impl] {
        if (impl->TakeEvents() && impl->onChange) Dispatch(impl->onChange);
    });
}

TDeviceWatch::~TDeviceWatch() = default;

}  // namespace platform
