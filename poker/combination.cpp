#include "poker/combination.h"

Combination::Combination(int32_t n, int32_t k)
    : n_(n), k_(k), indices_(std::make_unique<int32_t[]>(k > 0 ? k : 1)) {
    for (int32_t i = 0; i < (k > 0 ? k : 1); ++i) indices_[i] = 0;
    indices_[0] = -1;  // not started
}

bool Combination::Next() {
    if (k_ <= 0 || k_ > n_) return false;
    if (indices_[0] == -1) {
        for (int32_t j = 0; j < k_; ++j) indices_[j] = j;
        return true;
    }
    int32_t i = k_ - 1;
    if (indices_[i] == n_ - 1) {
        // Step left past the run of indices that sit at their highest place.
        do {
            --i;
            if (i < 0) return false;
        } while (indices_[i] == indices_[i + 1] - 1);
    }
    int32_t a = indices_[i];
    for (int32_t j = i; j < k_; ++j) indices_[j] = a + 1 + (j - i);
    return true;
}
