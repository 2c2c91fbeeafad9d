#pragma once

namespace win {

// How a settings file written reaches the disk. A file the user keeps is
// synced before it takes the old file's place, so that a power cut leaves the
// old file or the new one, whole. A run's own scratch file (the parameters
// handed to the print module, read by no one while they are written and
// thrown away with the run) is written in place without waiting for the disk.
enum class Durability { Synced, Scratch };

}  // namespace win
