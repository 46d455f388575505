driftline_bench(levels SOURCES levels_bench.cpp LIBS dl_app)
