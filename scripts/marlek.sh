#!/usr/bin/env bash
# Set-up, build, run and test in one place.
#   scripts/marlek.sh run    install what is needed, build the standalone pedal and the
#                            VST3 plug-in, start the pedal (it needs an X display: X11,
#                            or XWayland on a Wayland desktop)
#   scripts/marlek.sh test   install what is needed, build everything, run every test,
#                            then build and run the tests again with AddressSanitizer and
#                            UndefinedBehaviorSanitizer (MARLEK_SANITIZER_PASS=0 skips that pass)
#   scripts/marlek.sh approve  build, then write every approved render and image under
#                            tests/approved/ anew from the current code (for a deliberate
#                            change of sound or look; look at and listen to them before committing)
# Installs Debian packages with apt-get (through sudo when not root); installing
# again is harmless. Builds into ./build (Release) unless MARLEK_BUILD_DIR says otherwise.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${MARLEK_BUILD_DIR:-$here/build}"
jobs="$(nproc 2>/dev/null || echo 4)"

packages=(
    g++ make cmake ninja-build pkg-config
    juce-modules-source
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-roboto-unhinted fonts-liberation2 fonts-comic-neue
    xvfb xauth xdotool imagemagick openbox
)

install_packages() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# Configures a build folder once; later builds re-run CMake by themselves when
# the project changes (configuring again would regenerate the embedded fonts).
configure() {
    local dir="$1"; shift
    [ -f "$dir/CMakeCache.txt" ] && return 0
    cmake -S "$here" -B "$dir" -G Ninja "$@"
}

case "${1:-}" in
    run)
        install_packages
        configure "$build_dir" -DCMAKE_BUILD_TYPE=Release
        # The plug-in too, so the bundle is whole for copying into a plug-in folder.
        cmake --build "$build_dir" --target Marlek_Standalone Marlek_VST3 -j "$jobs"
        # Without an X display JUCE's standalone wrapper crashes while making its
        # window (JUCE 7 has no Wayland support of its own: a Wayland desktop
        # serves it through XWayland, which sets DISPLAY). The build stays, so the
        # program can be started from a desktop later.
        if [ -z "${DISPLAY:-}" ]; then
            echo "The Marlek pedal needs an X display (X11, or XWayland on a Wayland desktop) and DISPLAY is not set; the pedal and the VST3 plug-in are built: start $build_dir/Marlek_artefacts/Release/Standalone/Marlek from a desktop session." >&2
            exit 1
        fi
        exec "$build_dir/Marlek_artefacts/Release/Standalone/Marlek"
        ;;
    test)
        install_packages
        configure "$build_dir" -DCMAKE_BUILD_TYPE=Release
        cmake --build "$build_dir" -j "$jobs"
        (cd "$build_dir" && ctest --output-on-failure -j "$jobs" --timeout 300)

        if [ "${MARLEK_SANITIZER_PASS:-1}" != 0 ]; then
            sanitize_dir="$build_dir-sanitize"
            configure "$sanitize_dir" -DCMAKE_BUILD_TYPE=Debug \
                      -DMARLEK_SANITIZERS=ON -DMARLEK_BUILD_BENCHMARKS=OFF
            cmake --build "$sanitize_dir" -j "$jobs"
            # Leak checking is off: JUCE and the font libraries keep process-lifetime
            # allocations that are only released at exit.
            (cd "$sanitize_dir" &&
             ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
             UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
             ctest --output-on-failure -j "$jobs" --timeout 600)
        fi
        ;;
    approve)
        install_packages
        configure "$build_dir" -DCMAKE_BUILD_TYPE=Release
        cmake --build "$build_dir" -j "$jobs"
        mkdir -p "$here/tests/approved"
        (cd "$build_dir" && MARLEK_APPROVE=1 ctest --output-on-failure -j "$jobs" -R '^Approved')
        echo "Approved files written to tests/approved/; review them with git diff --stat tests/approved"
        ;;
    *)
        echo "usage: $0 run|test|approve" >&2
        exit 2
        ;;
esac
