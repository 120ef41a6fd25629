#!/usr/bin/env bash
# Fails unless every system file a build used (headers from the compiler's dependency files,
# libraries and tools from its link lines, its compilers) and every program the tests and
# scripts start belongs to a package that install-deps.sh installs or that those pull in.
# A package that only happens to be installed here is what this catches.
#
#   check-packages.sh [--list FILE] BUILD_DIR...
#
# FILE (default scripts/install-deps.sh) is read for its `packages=( ... )` list.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
list=$root/scripts/install-deps.sh
if [ "${1:-}" = "--list" ]; then
  list=$2
  shift 2
fi
if [ $# -eq 0 ]; then
  echo "usage: $0 [--list FILE] BUILD_DIR..." >&2
  exit 2
fi

# Programs started outside the C++ sources, by who starts them. apt-get and sudo are left
# out: they install the list, so they are there before it.
programs=(
  make bash nproc rm cmake ctest xvfb-run clang clang++   # Makefile
  python3                                                 # Makefile (balance)
  dpkg-query grep id                                      # install-deps.sh
  find sort mktemp cp tail basename                       # run-fuzzers.sh
  awk xargs dirname                                       # check-includes.sh, this check
  pkg-config                                              # CMakeLists.txt
  xauth                                                   # xvfb-run
  Xvfb xdotool getconf seq sed cut head sleep ls wc cat   # tools/measure_game.sh
)
explicit=${#programs[@]}
# Programs the C++ sources start, in the shapes they do it in: the first word of the first
# string on a line that runs a command or fills an argv. A word that is no program is
# ignored, so game texts on such a line do no harm.
while read -r word; do
  programs+=("$word")
done < <(grep -rhE --include='*.cpp' --include='*.h' \
           '(runTool|system|spawn[A-Za-z]*|exec[lv]p?e?)\(|argv|command =' "$root/src" "$root/tests" |
         grep -v '^[[:space:]]*//' |
         awk 'match($0, /"([^"\\]|\\.)*"/) {
                n = split(substr($0, RSTART + 1, RLENGTH - 2), w, " ")
                for (i = 1; i <= n; i++) if (w[i] !~ /=/) { print w[i]; break }
              }' |
         grep -E '^[A-Za-z][A-Za-z0-9._+-]*$' | sort -u)

failed=0
fail() {
  failed=1
  printf '%s\n' "$@"
}

mapfile -t listed < <(awk '/^packages=\(/ { on = 1; next }
                           on && /^\)/ { exit }
                           on { sub(/#.*/, ""); print }' "$list" | tr -s ' \t' '\n' | grep -v '^$' || true)
if [ ${#listed[@]} -eq 0 ]; then
  echo "check-packages: no packages=( ... ) list in $list" >&2
  exit 2
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# path <TAB> what uses it
: > "$tmp/used"
skip=("$root")
for build in "$@"; do
  build=$(realpath "$build")
  skip+=("$build")
  depfiles=$(find "$build" -path '*/CMakeFiles/*' -name '*.d' -type f | wc -l)
  if [ "$depfiles" -eq 0 ]; then
    echo "check-packages: no dependency files in $build; build it first (Makefile generator)" >&2
    exit 2
  fi
  find "$build" -path '*/CMakeFiles/*' -name '*.d' -type f -print0 | xargs -0 cat |
    tr -s ' \t\\' '\n' | grep '^/' | grep -v ':$' | sed 's/$/\theader/' >> "$tmp/used"
  find "$build" -path '*/CMakeFiles/*' -name link.txt -type f -print0 | xargs -0 -r cat |
    tr -s ' \t' '\n' | grep '^/' | sed 's/$/\tlinked/' >> "$tmp/used" || true
  if [ -f "$build/CMakeCache.txt" ]; then
    grep -E '^(CMAKE_C_COMPILER|CMAKE_CXX_COMPILER|PKG_CONFIG_EXECUTABLE):FILEPATH=/' "$build/CMakeCache.txt" |
      sed 's/^\([^:]*\):FILEPATH=\(.*\)$/\2\t\1/' >> "$tmp/used" || true
  fi
done

# Packages put programs here; /usr/local holds what was installed by hand.
for p in "${programs[@]:0:$explicit}"; do
  if path=$(PATH=/usr/sbin:/usr/bin:/sbin:/bin type -P "$p"); then
    printf '%s\tprogram %s\n' "$path" "$p" >> "$tmp/used"
  else
    fail "not installed: the program $p"
  fi
done
for p in "${programs[@]:$explicit}"; do
  if path=$(PATH=/usr/sbin:/usr/bin:/sbin:/bin type -P "$p"); then
    printf '%s\tprogram %s\n' "$path" "$p" >> "$tmp/used"
  fi
done

# Lexically normalised (dependency files keep "dir/../x"), our own files left out.
cut -f1 "$tmp/used" | xargs -d '\n' realpath -m -s > "$tmp/norm"
paste "$tmp/norm" <(cut -f2 "$tmp/used") | sort -u -t$'\t' -k1,1 > "$tmp/files"
for s in "${skip[@]}"; do
  awk -F'\t' -v s="$s/" 'substr($1, 1, length(s)) != s' "$tmp/files" > "$tmp/files.new"
  mv "$tmp/files.new" "$tmp/files"
done

# dpkg records a file under the path its package ships it at: /bin and /lib are links to
# /usr/bin and /usr/lib here, and alternatives hide the real program behind /etc.
owners() {
  xargs -d '\n' -r dpkg -S 2>/dev/null |
    awk '!/^diversion / { i = index($0, ": /"); if (i) print substr($0, i + 2) "\t" substr($0, 1, i - 1) }' || true
}
alternates() {
  while IFS= read -r f; do
    resolved=$(realpath -m "$f")
    for c in "$f" "$resolved"; do
      case $c in
        /usr/bin/* | /usr/sbin/* | /usr/lib/* | /usr/lib64/*) echo "${c#/usr}" ;;
        /bin/* | /sbin/* | /lib/* | /lib64/*) echo "/usr$c" ;;
      esac
    done
    echo "$resolved"
  done
}
cut -f1 "$tmp/files" | owners > "$tmp/owned"
cut -f1 "$tmp/files" | sort > "$tmp/wanted"
cut -f1 "$tmp/owned" | sort -u | comm -23 "$tmp/wanted" - > "$tmp/unowned"
# Each unowned file, paired with the paths it may be recorded under.
while IFS= read -r f; do
  printf '%s\n' "$f" | alternates | sort -u | awk -v f="$f" '{ print f "\t" $0 }'
done < "$tmp/unowned" > "$tmp/alias"
cut -f2 "$tmp/alias" | owners > "$tmp/owned2"
awk -F'\t' 'FILENAME == ARGV[1] { own[$1] = $2; next } ($2 in own) && !(($1) in done) { print $1 "\t" own[$2]; done[$1] = 1 }' \
  "$tmp/owned2" "$tmp/alias" >> "$tmp/owned"

# The closure: listed packages, the base every Debian system has (Essential or Priority
# required), and what they depend on. Recommends do not count: install-deps.sh installs
# without them. Of `a | b` only `a` counts, since that is what apt takes on a fresh machine;
# a virtual name stands for the packages here that provide it.
printf '%s\n' "${listed[@]}" > "$tmp/listed"
dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Essential}\t${Priority}\t${Provides}\t${Pre-Depends}\t${Depends}\n' |
  awk -F'\t' '
    function bare(s) {
      sub(/\(.*/, "", s); sub(/\[.*/, "", s); sub(/<.*/, "", s); sub(/:.*/, "", s)
      gsub(/[ \t]/, "", s)
      return s
    }
    function take(name,    n, i, pp) {
      if (name in inst) { add(name); return 1 }
      if (name in prov) { n = split(prov[name], pp, " "); for (i = 1; i <= n; i++) add(pp[i]); return 1 }
      return 0
    }
    function add(p) { if (!(p in seen)) { seen[p] = 1; queue[tail++] = p } }
    FILENAME == ARGV[1] { want[$1] = 1; next }
    substr($1, 1, 2) == "ii" {
      p = $2; inst[p] = 1
      if ($3 == "yes" || $4 == "required") base[p] = 1
      n = split($5, pv, ",")
      for (i = 1; i <= n; i++) { v = bare(pv[i]); if (v != "") prov[v] = prov[v] " " p }
      deps[p] = deps[p] "," $6 "," $7
    }
    END {
      for (p in want) if (!take(p)) print "missing\t" p
      for (p in base) add(p)
      for (head = 0; head < tail; head++) {
        n = split(deps[queue[head]], g, ",")
        for (i = 1; i <= n; i++) {
          split(g[i], alt, "|")
          name = bare(alt[1])
          if (name != "") take(name)
        }
      }
      for (p in seen) print "ok\t" p
    }' "$tmp/listed" - > "$tmp/closure"

while IFS=$'\t' read -r _ p; do
  fail "listed in ${list#"$root"/} but not installed: $p"
done < <(grep '^missing' "$tmp/closure" || true)

# Files no package owns, then files whose owners are all outside the closure, by package.
cut -f1 "$tmp/owned" | sort -u | comm -23 "$tmp/wanted" - > "$tmp/orphans"
if [ -s "$tmp/orphans" ]; then
  fail "used, but no package owns them:"
  awk -F'\t' 'NR == FNR { o[$1] = 1; next } ($1 in o) { print "  " $1 " (" $2 ")" }' "$tmp/orphans" "$tmp/files"
fi
awk -F'\t' '
  FILENAME == ARGV[1] { if ($1 == "ok") ok[$2] = 1; next }
  FILENAME == ARGV[2] { use[$1] = $2; next }
  {
    n = split($2, pk, ", ")
    for (i = 1; i <= n; i++) { sub(/:.*/, "", pk[i]); if (pk[i] in ok) next }
    gsub(/:[^,]*/, "", $2)
    # Headers sort last within a package: there may be many of them.
    print $2 "\t" (use[$1] == "header") "\t" $1 "\t" use[$1]
  }' "$tmp/closure" "$tmp/files" "$tmp/owned" | sort > "$tmp/outside"
# A program behind an alternative (awk: gawk here, mawk on a fresh machine) is there as long
# as one of the alternative's choices comes from the closure.
: > "$tmp/chosen"
while IFS=$'\t' read -r _ _ path _; do
  link=$(readlink "$path" || true)
  case $link in /etc/alternatives/*) ;; *) continue ;; esac
  update-alternatives --list "${link##*/}" 2>/dev/null | owners |
    awk -F'\t' -v path="$path" 'NR == FNR { if ($1 == "ok") ok[$2] = 1; next }
      { n = split($2, pk, ", "); for (i = 1; i <= n; i++) { sub(/:.*/, "", pk[i]); if (pk[i] in ok) { print path; exit } } }' \
      "$tmp/closure" - >> "$tmp/chosen"
done < "$tmp/outside"
awk -F'\t' 'FILENAME == ARGV[1] { chosen[$1] = 1; next } !($3 in chosen)' "$tmp/chosen" "$tmp/outside" > "$tmp/outside.new"
mv "$tmp/outside.new" "$tmp/outside"
if [ -s "$tmp/outside" ]; then
  fail "used, but from packages that ${list#"$root"/} neither lists nor pulls in (add them to its list):"
  awk -F'\t' '
    $1 != last { if (last != "" && more) print "      ... and " more " more"; print "  " $1 ":"; last = $1; shown = 0; more = 0 }
    { if (shown < 5) { print "      " $3 " (" $4 ")"; shown++ } else more++ }
    END { if (more) print "      ... and " more " more" }' "$tmp/outside"
fi

if [ "$failed" -ne 0 ]; then
  echo "check-packages: FAILED"
  exit 1
fi
echo "check-packages: $(wc -l < "$tmp/files") system files and programs, all from listed packages or their dependencies"
