driftline_bench(tutorial SOURCES tutorial_bench.cpp LIBS dl_app)
