# Sourced by the benchmarks: builds "$work/big.abap", about $size_mb MB of the ABAP corpus's files
# one after another, and sets $in and $bytes.
find "$corpus" -name '*.abap' -print0 | sort -z | xargs -0 cat > "$work/once.abap"
in="$work/big.abap"
while [[ $(stat -c %s "$in" 2>/dev/null || echo 0) -lt $((size_mb * 1000000)) ]]; do
  cat "$work/once.abap" >> "$in"
done
bytes=$(stat -c %s "$in")
