// One writer per data folder: an advisory lock (flock) on the folder itself, held
// by a game run for its whole length and by `driftline save set|clear` while
// they write. Taken by app/ at start-up and by SaveCommand; released when the
// object goes (or the process dies, killed included: the system drops it).
#pragma once
#include <chrono>
#include <string>

class DataFolderLock {
public:
    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    enum class Outcome {
        Locked,        // this object holds the folder
        HeldElsewhere, // another process (or another lock in this one) holds it
        NotPossible,   // the folder cannot be opened or locked here; `detail` says why
    };
    // Creates the folder when missing. Retries until `wait` has passed while the
    // lock is held elsewhere.
    Outcome Lock(const std::string& folder, std::chrono::milliseconds wait, std::string& detail);
    bool Held() const { return fd_ >= 0; }
    void Release();

private:
    int fd_ = -1;
};
