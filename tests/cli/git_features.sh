#!/usr/bin/env bash
# What zindle takes from git, the same for every build that carries libgit2: the ignore rules of a
# work tree (.gitignore, .git/info/exclude; a tracked file is never ignored) in a walk and for
# named files, and --changed (staged and not, untracked files whole, a revision, the failures).
# The repository's folder has a non-ASCII name, which Windows' programs see in their code page.
#   git_features.sh [--wine WINE | --chroot FOLDER] ZINDLE
#     --wine: ZINDLE is zindle.exe, run under WINE
#     --chroot: ZINDLE is a path inside FOLDER, run in that root (the repository is made in it)
set -euo pipefail
run_in=()
root=
case "${1:-}" in
  --wine) run_in=("$2"); shift 2 ;;
  --chroot) root=$(realpath "$2"); shift 2 ;;
esac
zindle=$1
[[ -n $root ]] || zindle=$(realpath "$zindle")
work=$(mktemp -d -p "${root:-${TMPDIR:-/tmp}}")
trap 'rm -rf "$work"' EXIT
export HOME=$work/home GIT_CONFIG_NOSYSTEM=1 XDG_CONFIG_HOME=$work/home/.config
export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@example.org
export GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@example.org
mkdir -p "$HOME"
failures=0
fail() { echo "FAIL: git_features: $*" >&2; failures=$((failures + 1)); }
repo=$work/répertoire
# zindle in $repo (or in the folder given first with -C) with these arguments; its output with
# Windows' separators and line ends made Linux'.
zindle() {
  local at=$repo
  if [[ $1 == -C ]]; then at=$2; shift 2; fi
  local status=0
  if [[ -n $root ]]; then
    chroot "$root" /usr/bin/env -i -C "${at#"$root"}" HOME="${HOME#"$root"}" "$zindle" "$@" || status=$?
  else
    (cd "$at" && "${run_in[@]}" "$zindle" "$@") || status=$?
  fi
  return $status
}
normal() { tr -d '\r' | tr '\\' /; }
expect() {  # expect WHAT WANT_STATUS WANT_OUTPUT ZINDLE_ARGUMENTS...
  local what=$1 want_status=$2 want=$3 status=0 out
  shift 3
  out=$(zindle "$@" 2> "$work/err" | normal) || status=$?
  [[ $status -eq $want_status ]] || fail "$what: status $status, wanted $want_status: $(normal < "$work/err")"
  [[ "$out" == "$want" ]] || fail "$what: ${out@Q}, wanted ${want@Q}"
}

mkdir -p "$repo/build" "$repo/src"
git init -q "$repo"
printf 'ignored.abap\nbuild/\n' > "$repo/.gitignore"
printf 'local.abap\n' >> "$repo/.git/info/exclude"
for f in kept.abap ignored.abap local.abap build/b.abap; do printf 'write x.\n' > "$repo/$f"; done
printf 'write a.\nwrite b.\nwrite c.\n' > "$repo/src/old.abap"
cp "$repo/src/old.abap" "$repo/src/same.abap"
git -C "$repo" add -A && git -C "$repo" commit -qm one

# --- the ignore rules
expect "a walk" 1 $'./kept.abap\n./src/old.abap\n./src/same.abap' --check --upper -q .
expect "ignored files named" 0 "" --check --upper -q ignored.abap local.abap build/b.abap
expect "--no-ignore" 1 $'./build/b.abap\n./ignored.abap\n./kept.abap\n./local.abap\n./src/old.abap\n./src/same.abap' \
  --check --upper -q --no-ignore .
git -C "$repo" add -f build/b.abap
expect "a tracked file that the rules match" 1 $'./build/b.abap\n./kept.abap\n./src/old.abap\n./src/same.abap' \
  --check --upper -q .
git -C "$repo" commit -qm two

# --- --changed
printf 'write a.\nwrite B2.\nwrite c.\nwrite d.\n' > "$repo/src/old.abap"
git -C "$repo" add src/old.abap                                                   # staged
printf 'write a.\nwrite B2.\nwrite c.\nwrite d.\nwrite e.\n' > "$repo/src/old.abap"  # and not
printf 'write n.\n' > "$repo/src/new.abap"                                        # untracked
printf 'write i.\n' > "$repo/build/new.abap"                                      # and ignored
expect "--changed" 0 "" -q --upper --changed .
[[ "$(cat "$repo/src/old.abap")" == $'write a.\nWRITE B2.\nwrite c.\nWRITE D.\nWRITE E.' ]] ||
  fail "--changed: the lines of a changed file: $(cat "$repo/src/old.abap")"
[[ "$(cat "$repo/src/new.abap")" == "WRITE N." ]] || fail "--changed: an untracked file"
for f in kept.abap src/same.abap build/new.abap; do
  [[ "$(head -n 1 "$repo/$f")" == write* ]] || fail "--changed: $f changed"
done
printf 'write l.\n' > "$repo/src/late.abap"  # committed as it is
git -C "$repo" add -A && git -C "$repo" commit -qm three
printf 'write a.\nwrite b.\nwrite c2.\n' > "$repo/src/same.abap"
expect "--changed since HEAD" 1 "./src/same.abap" --check --upper -q --changed .
expect "--changed=HEAD~1" 1 $'./src/late.abap\n./src/same.abap' --check --upper -q --changed=HEAD~1 .
expect "--changed in a subfolder" 1 "same.abap" -C "$repo/src" --check --upper -q --changed same.abap
expect "--changed with an unknown revision" 2 "" -q --upper --changed=nope .
grep -qF "no revision 'nope'" "$work/err" || fail "--changed=nope: $(normal < "$work/err")"
mkdir "$work/outside" && printf 'write x.\n' > "$work/outside/x.abap"
expect "--changed outside a work tree" 2 "" -C "$work/outside" -q --upper --changed x.abap
grep -qF "not in a git work tree" "$work/err" || fail "--changed outside: $(normal < "$work/err")"

[[ $failures -eq 0 ]] || exit 1
echo "git_features: ok"
