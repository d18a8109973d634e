# Shared by the benchmark scripts: one release build of the program and its benchmarks, in
# build-bench, brought up to date for the targets a script runs.
# release_build TARGET...: builds them and sets `build` to the build folder.
release_build() {
  build="$repo/build-bench"
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAGMORA_TESTS=OFF >/dev/null
  cmake --build "$build" --target "$@" >/dev/null
}
