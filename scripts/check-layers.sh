#!/usr/bin/env bash
# Fails, naming the file and the line, when a source file includes a header of a layer it may not
# use. The layers run platform -> settings -> engine (decode -> pipeline -> run -> preview) -> cli
# for the GUI-free core, and the widget layers sit over it; each wing of the engine and each ui/
# sub-folder is a layer of its own, any other sub-folder belongs to its folder. A layer whose Magick++ column says no may not reach the image library's headers
# through any chain of includes: the widgets that handle no pixels stay quick to compile. Tests,
# benchmarks, fuzz targets and tools may use any layer.
set -euo pipefail
cd "$(dirname "$0")/.."

# layer         may include, besides itself                                          Qt   Magick++
RULES='
platform        -                                                                    no   no
settings        platform                                                             no   no
engine/decode   platform                                                             no   yes
engine/pipeline platform settings engine/decode                                      no   yes
engine/run      platform settings engine/decode engine/pipeline                      no   yes
engine/preview  platform settings engine/decode engine/pipeline engine/run           no   yes
cli             platform settings engine/decode engine/pipeline engine/run           no   yes
res             -                                                                    no   no
platform/ui     platform                                                             yes  no
controls        platform platform/ui res                                             yes  no
settings/ui     platform settings engine/pipeline platform/ui controls res           yes  no
engine/ui       platform engine/run platform/ui controls res                         yes  no
browser         platform engine/decode engine/run engine/preview platform/ui res     yes  no
app             platform settings engine/decode engine/pipeline engine/run engine/preview platform/ui controls settings/ui engine/ui browser res  yes  yes'

LAYER_FOLDERS=(platform settings engine cli res controls browser app)

find "${LAYER_FOLDERS[@]}" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.h.in' \) -print0 |
  xargs -0 grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' |
  awk -v rules="$RULES" '
    # "engine/ui/x.h" -> "engine/ui"; "engine/decode/x.h" -> "engine/decode": the engine
    # wings are layers of their own, the sub-folders of any other folder belong to it.
    function layer_of(path,    parts, n) {
      n = split(path, parts, "/")
      if (n >= 3 && (parts[2] == "ui" || parts[1] == "engine")) return parts[1] "/" parts[2]
      return parts[1]
    }
    BEGIN {
      n = split(rules, lines, "\n")
      for (i = 1; i <= n; i++) {
        f = split(lines[i], w, /[[:space:]]+/)
        if (f < 3) continue
        known[w[1]] = 1
        allowed[w[1], w[1]] = 1
        for (j = 2; j < f - 1; j++) if (w[j] != "-") allowed[w[1], w[j]] = 1
        qt[w[1]] = w[f - 1]
        magick[w[1]] = w[f]
      }
      bad = 0
    }
    {
      # file:line:#include "header"
      file = $0; sub(/:.*/, "", file)
      rest = substr($0, length(file) + 2)
      line = rest; sub(/:.*/, "", line)
      text = substr(rest, length(line) + 2)
      from = layer_of(file)
      files[file] = 1
      if (!(from in known)) {
        printf "%s: the folder %s has no row in the layer table of scripts/check-layers.sh\n", file, from
        bad = 1; next
      }
      if (match(text, /<Q[A-Za-z]*[>\/]/)) {
        if (qt[from] != "yes") {
          header = substr(text, RSTART, RLENGTH)
          printf "%s:%s: includes %s, but %s is GUI-free and uses no Qt\n", file, line, header, from
          bad = 1
        }
        next
      }
      if (text ~ /<Magick/) { pixels[file] = 1; next }
      if (!match(text, /"[^"]+"/)) next
      header = substr(text, RSTART + 1, RLENGTH - 2)
      includes[file] = includes[file] " " header
      to = layer_of(header)
      if (index(header, "/") == 0 || !(to in known)) {
        printf "%s:%s: includes \"%s\", which is in no layer of scripts/check-layers.sh\n", file, line, header
        bad = 1; next
      }
      if (!((from, to) in allowed)) {
        printf "%s:%s: includes \"%s\", but %s may not use %s\n", file, line, header, from, to
        bad = 1
      }
    }
    # The chain of includes by which `file` reaches the image library, or "" when it does not.
    function magick_chain(file,    n, i, list, chain) {
      if (file in chain_of) return chain_of[file]
      chain_of[file] = ""  # a cycle of includes adds nothing
      if (file in pixels) return chain_of[file] = file
      n = split(includes[file], list, " ")
      for (i = 1; i <= n; i++) {
        if (!(list[i] in files)) continue
        chain = magick_chain(list[i])
        if (chain != "") return chain_of[file] = file " -> " chain
      }
      return ""
    }
    END {
      for (file in files) {
        if (magick[layer_of(file)] != "no") continue
        chain = magick_chain(file)
        if (chain != "") {
          printf "%s reaches <Magick++.h> (%s), but %s handles no pixels\n", file, chain, layer_of(file)
          bad = 1
        }
      }
      exit bad
    }
  ' || { echo "check-layers: an include crosses the layers the wrong way (see above)" >&2; exit 1; }
