#!/usr/bin/env bash
# Checks the SDK's installed (or staged) public headers: INCLUDE_DIR/tarn/**.h may include the C++
# standard library and each other (<tarn/...>, which must be there), nothing else: no SDL,
# FreeType, POSIX or other system headers, and no short in-tree includes ("view/Mode.h").
# Prints one line per fault and exits 1 when there is one; 2 on wrong usage.
set -uo pipefail
if [[ $# -ne 1 || ! -d "$1/tarn" ]]; then
  echo "usage: check-public-headers.sh INCLUDE_DIR   (the folder that holds tarn/)" >&2
  exit 2
fi
root=$1

# The C++20 standard library's headers, the C ones in their <cname> form included.
standard=" algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex
 concepts condition_variable coroutine deque exception execution filesystem format forward_list
 fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator latch
 limits list locale map memory memory_resource mutex new numbers numeric optional ostream queue
 random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span
 sstream stack stdexcept stop_token streambuf string string_view syncstream system_error thread
 tuple type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant
 vector version cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp
 csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype "
standard=" $(echo $standard) " # one blank between names, for the whole-word match below

faults=0
fault() {
  echo "$1: $2"
  faults=$((faults + 1))
}

while IFS= read -r -d '' header; do
  name=${header#"$root"/}
  while IFS= read -r line; do
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^>]+)\> ]]; then
      included=${BASH_REMATCH[1]}
      if [[ $included == tarn/* ]]; then
        [[ -f "$root/$included" ]] || fault "$name" "includes <$included>, which is not installed"
      elif [[ $standard != *" $included "* ]]; then
        fault "$name" "includes <$included>, which is not a C++ standard header"
      fi
    elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      fault "$name" "includes \"${BASH_REMATCH[1]}\"; a public header includes <tarn/...>"
    fi
  done <"$header"
done < <(find "$root/tarn" -type f -name '*.h' -print0 | sort -z)

if [[ $faults -ne 0 ]]; then
  echo "$faults fault(s) in the public headers under $root/tarn"
  exit 1
fi
exit 0
