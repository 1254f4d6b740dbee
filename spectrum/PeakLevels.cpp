/*
 * Gives the shared peak array its single definition, zeroed before any dynamic initialisation
 * runs.
 */
#include "spectrum/PeakLevels.h"

std::array<std::int32_t, kPeakLevelCount> g_peakLevels {};
