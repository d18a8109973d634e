# Shared by the benchmark scripts: one release build of the program and its benchmarks, in
# build-bench, brought up to date for the targets a script runs (the program's modules with it).
# release_build TARGET...: builds them and sets `build` to the build folder.
release_build() {
  build="$repo/build-bench"
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAGMORA_TESTS=OFF >/dev/null
  cmake --build "$build" --target "$@" >/dev/null
}

# bench_binary [BINARY]: sets `bin` to the program a script measures: BINARY when given (another
# build, say, to compare), else the release copy, with its modules, built here.
bench_binary() {
  if [[ $# -ge 1 && -n "$1" ]]; then
    bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  else
    release_build tagmora
    bin="$build/tagmora"
  fi
}
