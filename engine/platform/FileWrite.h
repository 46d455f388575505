// Writing a whole small file so that a crash or a full disk never leaves it half
// written: the text goes to a temporary file in the same folder, which is synced and
// renamed over the target (replacing whatever stood there, a FIFO included), then
// the folder is synced and the stored files are persisted where that is needed.
#pragma once
#include <string>

namespace dl {

// False with `error` (the system's reason) when the file could not be written; the
// old file is then as it was.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error);

}  // namespace dl
