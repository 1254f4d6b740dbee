/*
 * Tells write failures for lack of space from all others.
 */
#include "engine/SaveResult.h"

#include <cerrno>

bool SaveResult::DiskFull() const
{
    return status == Status::WriteError && (writeErrno == ENOSPC || writeErrno == EDQUOT);
}
