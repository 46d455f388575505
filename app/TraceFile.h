// Writes the run trace to a file, one JSON object a line, flushed per line so
// a run that dies still leaves what it traced. A line that cannot be written
// (a full disk, /dev/full) fails the run through RunControl with the file and the
// reason, and nothing more is written: a trace with a hole is not a trace.
#pragma once
#include <cstdio>
#include <string>

class TraceFile {
public:
    ~TraceFile();
    // Installs itself as the trace sink; false with `error` set when FILE cannot be made.
    bool Open(const std::string& path, std::string& error);
    // False when the file could not be written to its end (the run has failed then).
    bool Close();
    bool Failed() const { return failed_; }

private:
    void Fail(int error);

    std::FILE* file_ = nullptr;
    std::string path_;
    bool failed_ = false;
};
