/*
 * Lists the machine's serial ports as rows of a registry-style value name, a COM number and a
 * device path. A scan gathers devices from the system tty folder and links named COMn from a
 * second folder. Links are settled first because their numbers are fixed; the remaining devices
 * then take numbers still free. Turning a COM name back into a device path runs the same scan
 * again, so nothing is cached between calls.
 */
#include "platform/PortList.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

namespace platform {

namespace {

// An unopenable folder and an empty one both give an empty list; `readable` tells them apart. The
// names come in readdir's order, which is unspecified.
std::vector<std::string> FolderEntries(const std::string& folder, bool& readable) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    readable = dir != nullptr;
    if (dir == nullptr) return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    return names;
}

// The last component of a link's target: "../../drivers/ftdi_sio" gives "ftdi_sio". A path that is
// no link gives an empty string.
std::string LinkBaseName(const std::string& path) {
    char target[4096];
    // readlink writes no terminator, so one byte of the buffer is held back for it.
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) return {};
    target[n] = '\0';
    std::string t = target;
    const auto slash = t.find_last_of('/');
    return slash == std::string::npos ? t : t.substr(slash + 1);
}

std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// "ttyUSB12" -> ("ttyUSB", 12); a name without trailing digits gets -1.
std::pair<std::string, long> SplitNumber(const std::string& name) {
    std::size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
    // More than six digits count as no number, which keeps std::stol within range.
    if (end == name.size() || name.size() - end > 6) return {name, -1};
    return {name.substr(0, end), std::stol(name.substr(end))};
}

// Puts ttyUSB2 before ttyUSB10, which a plain string comparison would reverse.
bool NaturalLess(const std::string& a, const std::string& b) {
    auto x = SplitNumber(a), y = SplitNumber(b);
    if (x.first != y.first) return x.first < y.first;
    return x.second < y.second;
}

// An empty result tells the caller to build the value name from the tty name itself.
std::string RegistryStem(const std::string& driver, const std::string& ttyName) {
    if (driver == "pl2303") return "ProlificSerial";
    if (driver == "ftdi_sio") return "VCP";
    if (driver == "cdc_acm") return "USBSER";
    if (driver == "serial8250" || driver == "serial" || ttyName.rfind("ttyS", 0) == 0)
        return "Serial";
    return {};
}

std::string PadThree(int n) {
    std::string s = std::to_string(n);
    while (s.size() < 3) s.insert(s.begin(), '0');
    return s;
}

struct SystemDevice {
    std::string tty;
    // Empty when the device has no driver link.
    std::string driver;
};

std::vector<SystemDevice> SystemSerialDevices(const TPortScanRoots& roots, bool& readable) {
    std::vector<SystemDevice> devices;
    for (const std::string& name : FolderEntries(roots.SysClassTty, readable)) {
        const std::string base = roots.SysClassTty + "/" + name;
        struct stat st {};
        if (stat((base + "/device").c_str(), &st) != 0) continue;  // virtual terminals
        if (name.rfind("ttyS", 0) == 0) {
            // The 8250 driver registers ports that have no hardware: type 0.
            const std::string type = FirstLine(base + "/type");
            if (type.empty() || type == "0") continue;
        }
        // Only existence is tested, so a port the user may not open is still listed.
        if (access((roots.DevDir + "/" + name).c_str(), F_OK) != 0) continue;
        devices.push_back({name, LinkBaseName(base + "/device/driver")});
    }
    // Value-name indexes and free COM numbers are handed out in this order, so sorting keeps them
    // independent of the folder's order.
    std::sort(devices.begin(), devices.end(), [](const SystemDevice& a, const SystemDevice& b) {
        return NaturalLess(a.tty, b.tty);
    });
    return devices;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return pw->pw_dir;
    return ".";
}

// "/dev/pts/3" -> "\Device\pts\3".
std::string ValueNameOfPath(const std::string& path) {
    // A path outside /dev keeps its folders: "/tmp/x" becomes "\Device\tmp\x".
    std::string rest = path.rfind("/dev/", 0) == 0 ? path.substr(5) : path;
    std::replace(rest.begin(), rest.end(), '/', '\\');
    if (!rest.empty() && rest.front() == '\\') rest.erase(rest.begin());
    return "\\Device\\" + rest;
}

}  // namespace

std::string ComLinkFolder() {
    if (const char* dir = std::getenv("PORTSCOPE_COM_DIR"); dir != nullptr && *dir != '\0')
        return dir;
    return HomeFolder() + "/.config/portscope/com-ports";
}

// Returns 0 for a name that does not parse, and also for COM0. The match is case-sensitive, and
// the prefix "\\.\" is optional.
int ComNumberOfName(const AnsiString& name) {
    std::string s = name;
    if (s.rfind("\\\\.\\", 0) == 0) s = s.substr(4);
    // At most four digits pass, so the sum below cannot overflow.
    if (s.size() < 4 || s.size() > 7 || s.compare(0, 3, "COM") != 0) return 0;
    int n = 0;
    for (std::size_t i = 3; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return 0;
        n = n * 10 + (s[i] - '0');
    }
    return n;
}

// Fails only when neither folder can be opened, leaving `values` untouched; one readable folder is
// enough.
bool ReadSerialComm(std::vector<TSerialCommValue>& values, const TPortScanRoots& roots) {
    const std::string linkDir = roots.ComLinkDir.empty() ? ComLinkFolder() : roots.ComLinkDir;
    bool sysReadable = false, linksReadable = false;
    const std::vector<SystemDevice> devices = SystemSerialDevices(roots, sysReadable);
    std::vector<std::string> linkNames = FolderEntries(linkDir, linksReadable);
    if (!sysReadable && !linksReadable) return false;

    // Links first: their numbers are fixed by their names.
    std::map<int, std::string> links;
    for (const std::string& name : linkNames) {
        const int n = ComNumberOfName(name);
        // Rebuilding the name refuses spellings such as "COM07", which would otherwise compete
        // with "COM7" for the number 7.
        if (n <= 0 || "COM" + std::to_string(n) != name) continue;
        char resolved[4096];
        const std::string path = linkDir + "/" + name;
        // Links are followed to the final device, since the path is later compared as text with
        // DevDir plus the tty name.
        if (realpath(path.c_str(), resolved) == nullptr) continue;  // dangling: device gone
        links[n] = resolved;
    }
    std::set<int> used;
    std::set<std::string> linkedDevices;
    for (const auto& [n, path] : links) {
        used.insert(n);
        linkedDevices.insert(path);
    }

    std::vector<TSerialCommValue> result;
    std::map<std::string, int> perStem;
    std::map<std::string, std::string> nameOfDevice;
    // With no links, ttyACM0, ttyS0 and ttyUSB0 get COM3, COM1 and COM4: the search starts at 3
    // and skips numbers in use.
    int nextFree = 3;
    for (const SystemDevice& device : devices) {
        const std::string path = roots.DevDir + "/" + device.tty;
        const std::string stem = RegistryStem(device.driver, device.tty);
        // Counted before linked devices are skipped, so adding a link does not shift the value
        // names of the others.
        const int index = perStem[stem]++;
        std::string valueName;
        if (stem.empty())
            valueName = "\\Device\\" + device.tty;
        else if (stem == "USBSER")
            valueName = "\\Device\\USBSER" + PadThree(index);
        else
            valueName = "\\Device\\" + stem + std::to_string(index);
        nameOfDevice[path] = valueName;
        if (linkedDevices.count(path) != 0) continue;  // listed under its link's number
        int number = 0;
        // ttyS0 asks for COM1, ttyS1 for COM2 and so on; if that number is taken, the port falls
        // back to the free search.
        if (auto [prefix, k] = SplitNumber(device.tty);
            prefix == "ttyS" && k >= 0 && used.count(k + 1) == 0)
            number = static_cast<int>(k + 1);
        if (number == 0) {
            while (used.count(nextFree) != 0) ++nextFree;
            number = nextFree;
        }
        used.insert(number);
        result.push_back({valueName, "COM" + std::to_string(number), path});
    }
    // Links follow the other devices, in ascending number. Two links to one device give two rows
    // with the same value name; a target outside the scan is named from its path.
    for (const auto& [n, path] : links) {
        auto known = nameOfDevice.find(path);
        const std::string valueName =
            known != nameOfDevice.end() ? known->second : ValueNameOfPath(path);
        result.push_back({valueName, "COM" + std::to_string(n), path});
    }
    values = std::move(result);
    return true;
}

bool ReadSerialComm(std::vector<TSerialCommValue>& values) {
    return ReadSerialComm(values, TPortScanRoots{});
}

// Comparing by number lets "\\.\COM3" find the row "COM3". An invalid name, a failed scan and an
// unlisted port all give an empty string.
std::string DeviceOfComName(const AnsiString& comName) {
    const int n = ComNumberOfName(comName);
    if (n <= 0) return {};
    std::vector<TSerialCommValue> values;
    if (!ReadSerialComm(values)) return {};
    const std::string wanted = "COM" + std::to_string(n);
    for (const auto& value : values)
        if (value.ComName == wanted) return value.DevicePath;
    return {};
}

}  // namespace platform
