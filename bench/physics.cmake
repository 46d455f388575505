driftline_bench(physics SOURCES physics_bench.cpp LIBS dl_engine_physics)
