#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/cdrom/CdDevice.h"

// The process-wide table of CD-ROM drive letters. D: and up name CD-ROM drives: first every
// attached disc image in the order attached, then the kernel's CD drives in their order. No
// other letter is a CD-ROM drive.
//
// Threads: every function may be called from any thread.
namespace platform {

// Answers of GetDriveType, numbered as the old platform numbers them.
inline constexpr unsigned DRIVE_NO_ROOT_DIR = 1;
inline constexpr unsigned DRIVE_CDROM = 5;

inline constexpr char kFirstCdLetter = 'D';

// What kind of drive the root path ("D:\", either case) names: DRIVE_CDROM for a CD-ROM drive,
// DRIVE_NO_ROOT_DIR for anything else.
unsigned GetDriveType(std::string_view rootPath);

// Opens the CD-ROM drive of a letter (either case). Null when the letter names no CD-ROM drive
// or the drive cannot be opened; a drive that exists but fails says why on stderr.
std::unique_ptr<CdDevice> OpenCdDrive(char letter);

// Gives the disc image of a CUE sheet the next letter. False, with the reason on stderr, when
// the sheet or its data files cannot be used; the image then has no letter.
bool AttachImage(const std::string& cuePath);

// For tests: forgets every attached image and, when useKernelDrives is false, hides the
// kernel's drives, so that letters are known whatever the machine has.
void ResetDriveTable(bool useKernelDrives);

} // namespace platform
