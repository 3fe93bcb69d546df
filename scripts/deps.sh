# Sourced by scripts/run and scripts/test: installs the Debian packages the
# build needs when any is missing. Uses sudo only for the install step.
kv_packages=(cmake make g++ clang libsdl2-dev libgtest-dev libgmock-dev libbenchmark-dev
             libpng-dev zlib1g-dev console-setup-linux hershey-fonts-data)

kv_install_deps() {
  local missing=()
  for p in "${kv_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; $sudo -v; fi  # any password prompt before the quiet part
  # apt's output only when it fails.
  local log
  log=$(mktemp)
  if ! { $sudo apt-get update -q &&
         DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"; } \
       >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}

# Parallel build jobs: KV_JOBS, else one per processor.
kv_jobs() { echo "${KV_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }
