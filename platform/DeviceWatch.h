// Device changes (serial devices and COMn links appearing or going) delivered
// to the window thread as a callback: inotify on /dev and the COM
// link folder, read through the window thread's event loop. A watched folder
// that is deleted or moved away is awaited in the nearest folder above it
// that exists, and watched again when it is back.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class TDeviceWatch {
  public:
    // Watches the folders (default: /dev and ComLinkFolder(), which
    // is created when missing). onChange runs on the window thread once for
    // every burst of changes.
    explicit TDeviceWatch(std::function<void()> onChange);
    TDeviceWatch(std::function<void()> onChange, const std::vector<std::string>& folders);
    ~TDeviceWatch();

    TDeviceWatch(const TDeviceWatch&) = delete;
    TDeviceWatch& operator=(const TDeviceWatch&) = delete;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
