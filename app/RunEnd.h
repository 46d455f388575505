// The last line of a run's log: why the run ended and its exit code. The frame
// drivers note the reason as they stop (TraceEnd does); RunGame writes the line
// as the run closes, past the log's cap, whatever path it took out.
#pragma once

void NoteRunEnd(const char* reason);  // null: a new run, nothing noted
void EndRunLog(int exitCode);
