# Reads bench/statements/INDEX.md (run with -v dir=bench/statements): prints each statement whose
# words its file does not hold (each part between "…", the words in lower case left out, as they
# name what stands there).
function words_of(file,   text, line) {
  if (file in cache) return cache[file]
  text = ""
  while ((getline line < (dir "/" file)) > 0) { gsub(/  +/, " ", line); text = text "\n" line }
  close(dir "/" file)
  return cache[file] = text
}
/^\| `/ {
  statement = $0; sub(/^\| `/, "", statement); file = statement
  sub(/` \|.*/, "", statement); sub(/.*` \| /, "", file); sub(/ \|$/, "", file)
  text = words_of(file)
  n = split(statement, parts, / … /)
  for (p = 1; p <= n; p++) {
    k = split(parts[p], tokens, / /); run = ""
    for (t = 1; t <= k + 1; t++) {
      token = t <= k ? tokens[t] : "a"
      gsub(/^\(|[,)]$/, "", token)
      if (token ~ /[a-z]/ || token == "") {
        if (run != "" && index(text, run) == 0) { print file ": " statement " (" run ")"; missing++ }
        run = ""
      } else {
        run = run == "" ? token : run " " token
      }
    }
  }
  rows++
}
END { printf "%d statements listed, %d not found in their files\n", rows, missing; exit missing > 0 }
