#include "platform/DeviceWatch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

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

}  // namespace

struct TDeviceWatch::Impl {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::function<void()> onChange;

    ~Impl() {
        notifier.reset();
        if (fd >= 0) close(fd);
    }

    void Drain() {
        alignas(inotify_event) char buffer[4096];
        while (read(fd, buffer, sizeof buffer) > 0) {
        }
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
    for (const std::string& folder : folders)
        inotify_add_watch(impl_->fd, folder.c_str(),
                          IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF);
    impl_->notifier = std::make_unique<QSocketNotifier>(impl_->fd, QSocketNotifier::Read);
    Impl* impl = impl_.get();
    QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated, [impl] {
        impl->Drain();
        if (impl->onChange) Dispatch(impl->onChange);
    });
}

TDeviceWatch::~TDeviceWatch() = default;

}  // namespace platform
