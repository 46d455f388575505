// Facts about the machine the game runs on: the platform kind (settable so the
// Android and iOS paths can be exercised on a desktop), the persistent data
// folder, the packaged content folder and the device's identifier.
#pragma once
#include <string>

#include "engine/platform/ContentLookup.h"
#include "engine/platform/FileSystem.h"

namespace dl {

enum class PlatformKind { Desktop, Android, IPhone };

class Platform {
public:
    static PlatformKind Kind();
    static void SetKind(PlatformKind kind);
    // "desktop", "android", "ios" (case-insensitive); false for anything else.
    static bool ParseKind(const std::string& text, PlatformKind& out);
    static const char* KindName(PlatformKind kind);

    // $XDG_DATA_HOME/driftline, else ~/.local/share/driftline, unless overridden.
    // Not created here: writers create it when they first store something.
    static std::string DataFolder();
    static void SetDataFolder(const std::string& folder);
    // Where the logs go (driftline.log, analytics.jsonl): $XDG_STATE_HOME/driftline,
    // else ~/.local/state/driftline; the data folder itself when one was set
    // (--data-dir keeps a run's files together).
    static std::string StateFolder();

    // The packaged content (templates, sounds, textures, settings.json): the
    // folder set here (--content), else $DRIFTLINE_CONTENT, else share/driftline
    // beside the program (see ContentLookup.h).
    static std::string ContentFolder();
    static ContentPlace ContentFolderPlace();  // the folder and how it was chosen
    static void SetContentFolder(const std::string& folder);

    // A stable identifier for this installation, kept in the data folder (written
    // through `files`, which tests make fail).
    static std::string DeviceId(FileSystem& files = SystemFileSystem());
};

}  // namespace dl
