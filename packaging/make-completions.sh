#!/usr/bin/env bash
# Writes the bash, zsh and fish completions of a program from the options its --help lists, so
# that an option added to the program is completed without an edit here.
#   packaging/make-completions.sh PROGRAM OUTDIR
# An option's value is completed by its argument's name in the help: FILE and LIST as files, DIR
# as folders; any other value is the user's to type. Other words are completed as files.
set -euo pipefail
program=$1
out=$2
name=$(basename "$program")
help=$("$program" --help)

# The help's option lines: "  -s, --settings FILE   text" or "      --reset   text" (an argument
# may also be written "=FILE" or "[=FILE]"); an option whose argument fills its line has its text
# on the next ones, indented further.
short_re='^  -([[:alnum:]])(, --([[:alnum:]][[:alnum:]-]*))?(( |=|\[=)([^ ]+))?(  +(.*))?$'
long_re='^      --([[:alnum:]][[:alnum:]-]*)(( |=|\[=)([^ ]+))?(  +(.*))?$'
continued_re='^       +([^ ].*)$'

shorts=() longs=() args=() texts=()
add_option() { shorts+=("$1"); longs+=("$2"); args+=("${3%]}"); texts+=("$4"); }
in_option=no  # whether the lines read last belong to an option
while IFS= read -r line; do
  if [[ $line =~ $short_re ]]; then
    add_option "${BASH_REMATCH[1]}" "${BASH_REMATCH[3]}" "${BASH_REMATCH[6]}" "${BASH_REMATCH[8]}"
    in_option=yes
  elif [[ $line =~ $long_re ]]; then
    add_option "" "${BASH_REMATCH[1]}" "${BASH_REMATCH[4]}" "${BASH_REMATCH[6]}"
    in_option=yes
  elif [[ $in_option = yes && $line =~ $continued_re ]]; then
    last=$((${#texts[@]} - 1))
    texts[last]="${texts[last]:+${texts[last]} }${BASH_REMATCH[1]}"
  else
    in_option=no
  fi
done <<<"$help"
if [ ${#longs[@]} -eq 0 ]; then
  echo "make-completions: no options found in the help of $program" >&2
  exit 1
fi

# The first clause of an option's text, without the characters the shells' quoting gives meaning.
summary() {
  local text=$1
  text=${text%%; *}
  text=${text%%. *}
  text=${text//:/,}
  text=$(tr -d "\"'\`\\\\\$[]" <<<"$text")
  [ ${#text} -le 70 ] || text="${text:0:67}..."
  printf '%s' "$text"
}

kind_of() {
  case $1 in
    "") echo flag ;;
    FILE | LIST) echo file ;;
    DIR) echo dir ;;
    *) echo value ;;
  esac
}

# The spellings of option i: "-s|--settings" or "--reset".
spellings() {
  local i=$1 s=""
  [ -n "${shorts[i]}" ] && s="-${shorts[i]}"
  [ -n "${longs[i]}" ] && s="${s:+$s|}--${longs[i]}"
  printf '%s' "$s"
}

write_bash() {
  local function="_${name//[^[:alnum:]]/_}" words="" file="" dir="" value="" i
  for i in "${!longs[@]}"; do
    words+=" $(spellings "$i" | tr '|' ' ')"
    case $(kind_of "${args[i]}") in
      file) file+="${file:+|}$(spellings "$i")" ;;
      dir) dir+="${dir:+|}$(spellings "$i")" ;;
      value) value+="${value:+|}$(spellings "$i")" ;;
    esac
  done
  {
    echo "# bash completion for $name, made from its --help when it was built."
    echo "$function() {"
    echo '  local cur=${COMP_WORDS[COMP_CWORD]} prev=""'
    echo '  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}'
    echo '  COMPREPLY=()'
    echo '  case $prev in'
    [ -n "$file" ] && echo "    $file) mapfile -t COMPREPLY < <(compgen -f -- \"\$cur\"); return ;;"
    [ -n "$dir" ] && echo "    $dir) mapfile -t COMPREPLY < <(compgen -d -- \"\$cur\"); return ;;"
    [ -n "$value" ] && echo "    $value) return ;;"
    echo '  esac'
    echo '  if [[ $cur == -* ]]; then'
    echo "    mapfile -t COMPREPLY < <(compgen -W '${words# }' -- \"\$cur\")"
    echo '  else'
    echo '    mapfile -t COMPREPLY < <(compgen -f -- "$cur")'
    echo '  fi'
    echo '}'
    echo "complete -o filenames -F $function $name"
  } >"$out/$name"
}

write_zsh() {
  local i names action argument
  {
    echo "#compdef $name"
    echo "# zsh completion for $name, made from its --help when it was built."
    echo '_arguments -s -S \'
    for i in "${!longs[@]}"; do
      names=$(spellings "$i" | tr '|' ',')
      [[ $names == *,* ]] && names="{$names}" || true
      case $(kind_of "${args[i]}") in
        flag) action="" ;;
        file) action=":${args[i]//:/}:_files" ;;
        dir) action=":${args[i]//:/}:_files -/" ;;
        value) action=":${args[i]//:/}: " ;;
      esac
      argument="'*'$names'[$(summary "${texts[i]}")]$action'"
      echo "  $argument \\"
    done
    echo "  '*:input:_files'"
  } >"$out/_$name"
}

write_fish() {
  local i line
  {
    echo "# fish completion for $name, made from its --help when it was built."
    for i in "${!longs[@]}"; do
      line="complete -c $name"
      [ -n "${shorts[i]}" ] && line+=" -s ${shorts[i]}"
      [ -n "${longs[i]}" ] && line+=" -l ${longs[i]}"
      case $(kind_of "${args[i]}") in
        file) line+=" -r -F" ;;
        dir) line+=" -x -a '(__fish_complete_directories (commandline -ct))'" ;;
        value) line+=" -x" ;;
      esac
      echo "$line -d '$(summary "${texts[i]}")'"
    done
  } >"$out/$name.fish"
}

mkdir -p "$out"
write_bash
write_zsh
write_fish
