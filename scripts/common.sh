# Shared by scripts/run and scripts/test: install what is missing, configure, build.
set -eu
QF_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# QF_SANITIZE (for example address,undefined) builds with those sanitizers,
# in a folder of its own (build-san unless QF_BUILD names one).
QF_SANITIZE=${QF_SANITIZE:-}
if [ -n "$QF_SANITIZE" ]; then
    QF_BUILD=${QF_BUILD:-$QF_ROOT/build-san}
else
    QF_BUILD=${QF_BUILD:-$QF_ROOT/build}
fi

qf_missing_packages() {
    local pkg missing=()
    while read -r pkg; do
        case "$pkg" in ''|'#'*) continue ;; esac
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done < "$QF_ROOT/deps/debian-packages.txt"
    echo "${missing[@]:-}"
}

qf_install_missing() {
    local missing
    missing=$(qf_missing_packages)
    [ -z "$missing" ] && return 0
    echo "Installing missing packages: $missing"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    # shellcheck disable=SC2086
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    # shellcheck disable=SC2086
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
}

qf_build() {
    if [ ! -f "$QF_BUILD/CMakeCache.txt" ]; then
        cmake -S "$QF_ROOT" -B "$QF_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQF_SANITIZE="$QF_SANITIZE"
    fi
    cmake --build "$QF_BUILD" -j "$(nproc)"
}
