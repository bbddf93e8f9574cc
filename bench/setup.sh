# Shared by scripts/demo and bench/run (sourced, not run): installs the Debian
# packages that are missing and builds the release programs they need.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/jobs.sh"

# Packages of the build (as scripts/test installs them) and of the benchmarks.
corvel_packages=(g++ cmake make pkg-config libcurl4-openssl-dev nlohmann-json3-dev libre2-dev
  zlib1g-dev libgtest-dev libgmock-dev libcpp-httplib-dev libssl-dev openssl ca-certificates)

# corvel_install_missing [extra packages...]
corvel_install_missing() {
  local missing=()
  for p in "${corvel_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# corvel_build_release <build folder> <targets...>: an optimised build without
# the sanitizers, with the benchmark programs (which use the test fakes).
# The compiler's output goes to <build folder>/build.log, shown on failure.
corvel_build_release() {
  local dir=$1
  shift
  mkdir -p "$dir"
  if ! { cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCORVEL_SANITIZE=OFF -DCORVEL_BENCH=ON &&
    cmake --build "$dir" -j "$(corvel_build_jobs)" --target "$@"; } >"$dir/build.log" 2>&1; then
    tail -n 40 "$dir/build.log" >&2
    echo "the build failed; the whole output is in $dir/build.log" >&2
    return 1
  fi
}

# corvel_start_fake_api <work folder> [--vpcs N] [--subnets N]: starts the
# local API stand-in in the background and sets FAKE_PID, FAKE_HOST, FAKE_CA
# and FAKE_TOKEN from its READY line.
corvel_start_fake_api() {
  local work=$1
  shift
  "$build_dir/bench/corvel_fake_api" "$@" >"$work/fake_api.out" 2>"$work/fake_api.err" &
  FAKE_PID=$!
  local line=""
  for _ in $(seq 100); do
    line=$(head -n1 "$work/fake_api.out" 2>/dev/null || true)
    [[ $line == READY* ]] && break
    sleep 0.1
  done
  if [[ $line != READY* ]]; then
    echo "the local API did not start:" >&2
    cat "$work/fake_api.err" >&2
    return 1
  fi
  FAKE_HOST=$(sed -E 's/.* host=([^ ]+).*/\1/' <<<"$line")
  FAKE_CA=$(sed -E 's/.* ca=([^ ]+).*/\1/' <<<"$line")
  FAKE_TOKEN=$(sed -E 's/.* token=([^ ]+).*/\1/' <<<"$line")
}

# corvel_write_home <home folder> <token>: a host configuration logged in
# with the token, an account and a resource group targeted.
corvel_write_home() {
  mkdir -p -m 0700 "$1/.halvex"
  (umask 077 && cat >"$1/.halvex/config.json" <<JSON
{
  "IAMEndpoint": "https://127.0.0.1:9",
  "IAMToken": "Bearer $2",
  "IAMRefreshToken": "demo-refresh-token",
  "Account": {"GUID": "acc-guid-0001", "Name": "Demo Account", "Owner": "demo@example.com"},
  "ResourceGroup": {"GUID": "rg-guid-0001", "Name": "Default", "State": "ACTIVE", "Default": true, "QuotaID": ""},
  "SSLDisabled": false,
  "Locale": "",
  "Trace": "",
  "HTTPTimeout": 0
}
JSON
  )
}
