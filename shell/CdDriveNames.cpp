/*
 * Walks the letters from the first CD letter and asks each drive that opens its name; a failed
 * open skips that letter and does not end the walk.
 */
#include "shell/CdDriveNames.h"

#include "platform/cdrom/DriveTable.h"

std::vector<CdDriveName> CdDriveNames()
{
    std::vector<CdDriveName> drives;
    for (char letter = platform::kFirstCdLetter; letter <= 'Z'; ++letter) {
        const std::string root {letter, ':', '\\'};
        if (platform::GetDriveType(root) != platform::DRIVE_CDROM)
            break; // the letters of CD-ROM drives follow each other from D:
        if (const auto device = platform::OpenCdDrive(letter))
            drives.push_back({letter, device->DriveName()});
    }
    return drives;
}
