// <quorvel/optimal.h>: the shortest-answer search of optimal.h on a facelet string.
#include <quorvel/optimal.h>

#include "optimal.h"
#include "scramble.h"

OptimalResult solve_optimal(std::string_view facelets, const std::vector<int>& known,
                            const OptimalRequest& request) {
  return solve_optimal(cubiecube_of(facelets), known, request);
}

int optimal_lower_bound(std::string_view facelets) {
  return optimal_lower_bound(cubiecube_of(facelets));
}
