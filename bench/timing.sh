# Sourced by the benchmarks: wall times by `date +%s%N`, and their medians.
#   seconds CMD...            CMD's wall time once, in nanoseconds
#   median VALUE...           the median of the values (integers or decimals)
#   median_seconds CMD...     CMD run $runs times after one warm-up: the median wall time in seconds
#   alternating_medians F...  each function once to warm up, then all in turn $runs times: the
#                             median of each, in nanoseconds, on one line in the order given
seconds() {
  local start end
  start=$(date +%s%N)
  "$@"
  end=$(date +%s%N)
  echo $((end - start))
}

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

median_seconds() {
  local times=() i
  "$@"
  for ((i = 0; i < runs; i++)); do
    sync  # what earlier runs left to write back is not this run's cost
    times+=("$(seconds "$@")")
  done
  awk -v t="$(median "${times[@]}")" 'BEGIN { printf "%.3f\n", t / 1e9 }'
}

alternating_medians() {
  local f i k
  local -a all=()
  for f in "$@"; do "$f"; done
  for ((i = 0; i < runs; i++)); do
    k=0
    for f in "$@"; do
      all[k * runs + i]=$(seconds "$f")
      k=$((k + 1))
    done
  done
  local out=()
  for ((k = 0; k < $#; k++)); do out+=("$(median "${all[@]:k*runs:runs}")"); done
  echo "${out[@]}"
}
