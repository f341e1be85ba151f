// The ten personas (0 to 9): the player's own figure and the computer characters share
// them. Each has a talking head view and a talker number, the noun of its lines and of
// its name (message (0, talker number, 2, 1, 1)).
#pragma once
#include <cstdint>

constexpr int32_t kPersonaCount = 10;
constexpr int32_t kPersonaHeadView[kPersonaCount] = {9010, 9020, 9030, 9040, 9060,
                                                     9070, 9080, 9090, 9100, 9110};
constexpr int32_t kPersonaTalker[kPersonaCount] = {5, 6, 7, 11, 13, 16, 18, 19, 20, 21};

inline bool IsPersona(int32_t persona) { return persona >= 0 && persona < kPersonaCount; }
