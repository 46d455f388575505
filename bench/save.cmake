# Save store: whole-file writes with and without flushing to disk, and loading.
driftline_bench(save SOURCES save_bench.cpp LIBS dl_game_save)
