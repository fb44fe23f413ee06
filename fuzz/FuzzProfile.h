// Shared by the profile fuzz targets: checks that hold for every command
// the builder makes, whatever the profile holds.
#pragma once

#include "ProfileItem.h"

#include <cstdlib>

inline void FuzzCheck(bool condition)
{
    if (!condition)
        std::abort();
}

// Sets up the library and the data folder the preview form names.
void FuzzSetUp();

// Builds the command of every combination of the three flags and checks it.
void CheckAllCommands(ProfileItem& profile);
