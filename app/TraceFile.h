// Writes the run trace to a file, one JSON object a line, flushed per line so
// a run that dies still leaves what it traced.
#pragma once
#include <cstdio>
#include <string>

class TraceFile {
public:
    ~TraceFile();
    bool Open(const std::string& path);  // installs itself as the trace sink
    void Close();

private:
    std::FILE* file_ = nullptr;
};
