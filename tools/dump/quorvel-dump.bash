# bash completion for quorvel-dump: options, formats, GXT files and folders (two after
# --compare, as after any other word), the kinds of --only, any file after --names (a names
# list) and --characters or --other-characters (a character table), the built-in code pages
# after --code-page and --other-code-page, after
# --table the table names of the file already on the command line, and nothing after --hash
# (whose words are names) nor after --find (a query).
#
# Nothing typed on the command line is ever evaluated: a word is dequoted here by hand, and the
# only program run is quorvel-dump, with the file as one argument after "--". Table names read
# from the file are never handed to compgen -W, which would expand them.

# The word as the shell will pass it: quotes and backslashes removed, a leading ~/ as $HOME/;
# nothing else ($, `, globs) is expanded.
_quorvel_dump_dequote() {
    local word=$1 out="" quote="" c i
    # shellcheck disable=SC2088  # a literal "~/" is what is looked for here
    if [[ $word == "~/"* ]]; then
        out=$HOME
        word=${word:1}
    fi
    for ((i = 0; i < ${#word}; i++)); do
        c=${word:i:1}
        if [[ $quote == "'" ]]; then
            [[ $c == "'" ]] && quote="" || out+=$c
        elif [[ $c == '\' ]]; then
            ((i++))
            c=${word:i:1}
            # Inside double quotes a backslash escapes only these; elsewhere any character.
            [[ -n $quote && $c != [\"\\\$\`] ]] && out+='\'
            out+=$c
        elif [[ $c == '"' ]]; then
            [[ -n $quote ]] && quote="" || quote='"'
        elif [[ $c == "'" && -z $quote ]]; then
            quote="'"
        else
            out+=$c
        fi
    done
    printf '%s' "$out"
}

# Table names of the file named on the command line that begin with the current word, each
# quoted for the shell.
_quorvel_dump_tables() {
    local i word file="" ended=false
    for ((i = 1; i < ${#words[@]}; i++)); do
        ((i == cword)) && continue
        word=${words[i]}
        if ! $ended; then
            case $word in
                --) ended=true; continue ;;
                --table | --format | --only | --names | --characters | --code-page | --find | \
                    --other-characters | --other-code-page)
                    ((i++))
                    continue
                    ;;
                -?*) continue ;;
            esac
        fi
        file=$(_quorvel_dump_dequote "$word")
        break
    done
    # Standard input ("-") and pipes cannot be read twice: only a regular file is listed.
    [[ $file != - && -f $file ]] || return 0

    local prefix line name
    local -A seen=()
    prefix=$(_quorvel_dump_dequote "$cur")
    while IFS= read -r line; do
        # The listing escapes \\ \t \n \r, each pair exactly what printf %b turns back.
        name=$(printf '%b.' "$line")
        name=${name%.}
        # Names may repeat; each is offered once.
        if [[ $name == "$prefix"* && -z ${seen["=$name"]+set} ]]; then
            seen["=$name"]=1
            COMPREPLY+=("$(printf '%q' "$name")")
        fi
    done < <(command quorvel-dump -- "$file" 2>/dev/null)
}

_quorvel_dump() {
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --format)
            mapfile -t COMPREPLY < <(compgen -W 'tsv csv jsonl source' -- "$cur")
            return
            ;;
        --table)
            _quorvel_dump_tables
            return
            ;;
        --names | --characters | --other-characters)
            _filedir
            return
            ;;
        --code-page | --other-code-page)
            mapfile -t COMPREPLY < <(compgen -W '874 1250 1251 1252 1253 1254 1255 1256 1257 1258' \
                -- "$cur")
            return
            ;;
        --find)
            return
            ;;
        --only)
            # A comma list: the kinds already typed stay, the last one is completed.
            local typed="" last=$cur
            if [[ $cur == *,* ]]; then
                typed=${cur%,*},
                last=${cur##*,}
            fi
            mapfile -t COMPREPLY < <(compgen -P "$typed" -W 'missing added same changed tokens' \
                -- "$last")
            return
            ;;
    esac
    $split && return

    local i
    for ((i = 1; i < cword; i++)); do
        [[ ${words[i]} == --hash ]] && return
    done
    for ((i = 1; i < cword; i++)); do
        [[ ${words[i]} == -- ]] && { _filedir gxt; return; }
    done
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '--all --characters= --code-page= --compare --find
            --format= --hash --names= --only= --other-characters= --other-code-page= --summary
            --table --help --version --' -- "$cur")
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    _filedir gxt
} &&
    complete -F _quorvel_dump quorvel-dump
