// Arithmetic on numbers read from the save file. The file is outside input: any
// int can arrive in it (an edited file, a flipped bit), so a counter or a level
// taken from it is stepped with AddSaturating, which stops at the int range
// instead of wrapping (coins would turn negative, a level into the tutorial).
#pragma once
#include <limits>

inline int AddSaturating(int value, int step) {
    int sum = 0;
    if (!__builtin_add_overflow(value, step, &sum)) return sum;
    return step > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}
