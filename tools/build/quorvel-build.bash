# bash completion for quorvel-build: options, the formats after --format, the layouts after
# --layout, the built-in code pages after --code-page, GXT files (and folders) after --like, any
# file after -o, --output and --characters, nothing after --letter, and otherwise the sources (*.tsv, *.csv, *.jsonl and
# folders). Nothing typed on the command line is run or evaluated.

_quorvel_build() {
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --format)
            mapfile -t COMPREPLY < <(compgen -W 'tsv csv jsonl source' -- "$cur")
            return
            ;;
        --layout)
            mapfile -t COMPREPLY < <(compgen -W 'hashed wide named bare lettered' -- "$cur")
            return
            ;;
        --code-page)
            mapfile -t COMPREPLY < <(compgen -W '874 1250 1251 1252 1253 1254 1255 1256 1257 1258' \
                -- "$cur")
            return
            ;;
        --like)
            _filedir '@(gxt|GXT)'
            return
            ;;
        -o | --output | --characters)
            _filedir
            return
            ;;
        --letter)
            return
            ;;
    esac
    $split && return

    local i
    for ((i = 1; i < cword; i++)); do
        [[ ${words[i]} == -- ]] && { _filedir '@(tsv|csv|jsonl)'; return; }
    done
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '-o --output= --format= --layout= --like= --letter=
            --characters= --code-page= --check --help --version --' -- "$cur")
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    _filedir '@(tsv|csv|jsonl)'
} &&
    complete -F _quorvel_build quorvel-build
