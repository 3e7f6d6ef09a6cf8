// world.h: the host's process-wide state, reset as a whole.
#pragma once

namespace duv {

// Forget every list, object, message, colour, device and setting: a fresh
// host world, as at process start.
void reset_world();

}  // namespace duv
