# Fonts: the check of a whole font file before use, and opening one.
driftline_bench(fonts SOURCES fonts_bench.cpp LIBS dl_engine_ui)
