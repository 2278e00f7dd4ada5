// The serial ports of the system in the form of the Windows registry key
// HARDWARE\DEVICEMAP\SERIALCOMM: each port has a value name (the driver's
// device name, such as "\Device\ProlificSerial0" for the first device of the
// pl2303 driver) and a COM name ("COM3").
//
// Two sources fill it: the serial devices of the system (sysfs: ttyS ports
// that exist, USB serial adapters, ACM modems) and a folder of links named
// COMn that point at devices, the way Linux programs that emulate Windows
// map COM ports. The folder is PORTSCOPE_COM_DIR when that is set, else
// ~/.config/portscope/com-ports. A link gives its device the COM number of
// its name; system devices take ttySn as COM(n+1) and the others the free
// numbers from COM3 up.
#pragma once

#include <string>
#include <vector>

#include "platform/Strings.h"

namespace platform {

struct TSerialCommValue {
    AnsiString ValueName;    // "\Device\Serial0"
    AnsiString ComName;      // "COM1"
    std::string DevicePath;  // "/dev/ttyS0"
};

struct TPortScanRoots {
    std::string SysClassTty = "/sys/class/tty";
    std::string DevDir = "/dev";
    std::string ComLinkDir;  // empty: ComLinkFolder()
};

// The folder of COMn links (the setting or its default).
std::string ComLinkFolder();

// Reads the ports; false (values untouched) when neither source can be read.
bool ReadSerialComm(std::vector<TSerialCommValue>& values, const TPortScanRoots& roots);
bool ReadSerialComm(std::vector<TSerialCommValue>& values);

// The COM number of "COM5" or "\\.\COM12"; 0 when the name is neither.
int ComNumberOfName(const AnsiString& name);

// The device that a COM name maps to now; empty when none.
std::string DeviceOfComName(const AnsiString& comName);

}  // namespace platform
