#pragma once
// For the benchmarks only: true in a build that presents every frame and polls without ever sleeping,
// to measure what the care taken here saves. The window host says false (careful_build.cpp); the
// benchmarks' naive build links naive_build.cpp in its place.

namespace window_host {

extern const bool kNaive;

}  // namespace window_host
