driftline_bench(levels SOURCES levels_bench.cpp LIBS dl_app)
# The content generator's run is timed too; it drives the car through drive_route.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_dependencies(bench_levels drive_route)
  target_compile_definitions(bench_levels PRIVATE DRIFTLINE_PYTHON="${Python3_EXECUTABLE}"
                             DRIFTLINE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" DRIFTLINE_ROUTE_TOOL="$<TARGET_FILE:drive_route>")
endif()
