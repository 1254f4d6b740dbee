#pragma once

#include <string>
#include <vector>

// A CD-ROM drive of the drive table: its letter and the name that keys its own settings
// (CdDevice::DriveName(): a real drive's INQUIRY vendor and product, a disc image's sheet path).
struct CdDriveName {
    char letter = 0;
    std::string name;
};

// Every CD-ROM drive there is now, in the order of their letters; each is opened to ask its name,
// and one that cannot be opened is left out.
//
// Threads: any; it opens devices of its own.
std::vector<CdDriveName> CdDriveNames();
