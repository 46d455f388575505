# The car: one driving frame of a drifting car with four wheels laying skid marks,
# and the skid-mark mesh upload that follows a frame.
driftline_bench(car SOURCES car_bench.cpp LIBS dl_app_registration dl_game_car)
