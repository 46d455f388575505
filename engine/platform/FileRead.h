// Reading a whole file of outside input (input scripts, settings, textures)
// without trusting it: only a regular file is read, never a FIFO or a device
// (the open does not block on a FIFO), and never more than `maxBytes`.
// Used by the app, the services, and the template, texture and sound loaders;
// it depends on nothing, so any layer may use it.
#pragma once
#include <cstddef>
#include <string>

namespace dl {

// The whole file in `bytes`, or false with `error` saying why ("is not a regular
// file", "is 52428800 bytes; at most 1048576 are read", or the system's reason).
bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string& error);

}  // namespace dl
