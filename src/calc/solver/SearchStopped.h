// The end of a search that its caller stopped while a pair's dear work (a yield) was under way.
#pragma once

#include <atomic>

#include "rtl/Exceptions.h"

namespace calc {

// Raised on the searching thread only; whoever set the stop flag catches it.
class SearchStopped : public rtl::Exception {
public:
    SearchStopped() : rtl::Exception("the search was stopped") {}
};

// A caller's stop flag, or none.
using StopFlag = const std::atomic<bool>*;

inline bool IsStopped(StopFlag stop) { return stop && stop->load(std::memory_order_relaxed); }

}  // namespace calc
