# Job counts that fit the machine (sourced, not run): as many as there are
# cores this process may use, but no more than the memory now available
# holds. CORVEL_JOBS overrides both.

# corvel_jobs <megabytes one job may need>
corvel_jobs() {
  if [[ -n ${CORVEL_JOBS:-} ]]; then
    echo "$CORVEL_JOBS"
    return
  fi
  local cores available_kb by_memory
  cores=$(nproc)
  available_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)
  by_memory=$((${available_kb:-0} / ($1 * 1024)))
  if [[ -z $available_kb ]]; then by_memory=$cores; fi
  if ((by_memory < 1)); then by_memory=1; fi
  echo $((cores < by_memory ? cores : by_memory))
}

# Compiling one unit of the sanitizer build stays under 1 GB (bench/build_weight
# measures them); linking a program takes less.
corvel_build_jobs() { corvel_jobs 1024; }

# A test program under the sanitizers, with the plug-in it starts and the
# loopback fakes beside it.
corvel_test_jobs() { corvel_jobs 256; }
